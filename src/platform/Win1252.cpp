/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte to one code unit. The table for
 * 0x80..0x9F serves both ways: decoding indexes it, encoding searches an inverse built from it,
 * and outside that range the byte equals the code point.
 */
#include "Win1252.h"

#include <array>
#include <unordered_map>

namespace plat {

namespace {

// 0x80..0x9F; the undefined bytes keep their C1 code point.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const std::unordered_map<char16_t, unsigned char> &reverseHigh()
{
    // Built on the first call and shared from then on; C++ makes this initialisation happen once
    // even with several threads.
    static const auto map = [] {
        std::unordered_map<char16_t, unsigned char> m;
        for (int i = 0; i < 32; ++i)
            m.emplace(kHigh[size_t(i)], static_cast<unsigned char>(0x80 + i));
        return m;
    }();
    return map;
}

// On false, out is left unset. U+20AC gives 0x80, while U+0080 itself fails, because no table
// entry holds it.
bool encodeOne(char16_t c, unsigned char &out)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        out = static_cast<unsigned char>(c);
        return true;
    }
    const auto &m = reverseHigh();
    auto it = m.find(c);
    if (it == m.end())
        return false;
    out = it->second;
    return true;
}

} // namespace

QString fromWin1252(const char *data, int size)
{
    QString s;
    s.resize(size);
    QChar *p = s.data();
    for (int i = 0; i < size; ++i) {
        // Without the cast a signed char would make bytes from 0x80 up negative and miss the table
        // range.
        const auto b = static_cast<unsigned char>(data[i]);
        p[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return s;
}

QString fromWin1252(const QByteArray &bytes)
{
    return fromWin1252(bytes.constData(), int(bytes.size()));
}

QByteArray toWin1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        unsigned char b;
        out.append(encodeOne(ch.unicode(), b) ? char(b) : '?');
    }
    return out;
}

bool isWin1252Encodable(const QString &text)
{
    unsigned char b;
    for (QChar ch : text)
        if (!encodeOne(ch.unicode(), b))
            return false;
    return true;
}

} // namespace plat
