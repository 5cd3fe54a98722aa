// libFuzzer driver of the data-packet reader (see scripts/run-fuzzers.sh).
// A packet is either refused with a message or read; what was read is
// written and read again, and must then mean the same: the second writing
// gives the same bytes as the first, in both encodings.
#include "ClientDataSet.h"
#include "Exceptions.h"
#include "Field.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using plat::ClientDataSet;
using Enc = ClientDataSet::PacketEncoding;

namespace {

[[noreturn]] void broken(const char *what, const QByteArray &a, const QByteArray &b)
{
    std::fprintf(stderr, "%s\n--- primeiro:\n%s\n--- depois:\n%s\n", what, a.constData(),
                 b.constData());
    std::abort();
}

// Every value through the fields, as a grid or report reads them.
void readAll(ClientDataSet &ds)
{
    for (ds.first(); !ds.eof(); ds.next())
        for (int f = 0; f < ds.fieldCount(); ++f)
            (void)ds.field(f)->asString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ClientDataSet ds;
    try {
        ds.loadFromXml(bytes);
    } catch (const plat::EDatabaseError &) {
        return 0; // refused with a message, as a broken packet should be
    }
    readAll(ds);
    QByteArray first;
    try {
        first = ds.saveToXml(Enc::Utf8);
    } catch (const plat::EDatabaseError &) {
        return 0; // a field name XML cannot carry
    }
    for (Enc enc : {Enc::Utf8, Enc::Win1252}) {
        ClientDataSet again;
        again.loadFromXml(enc == Enc::Utf8 ? first : ds.saveToXml(enc));
        readAll(again);
        const QByteArray second = again.saveToXml(Enc::Utf8);
        if (second != first)
            broken(enc == Enc::Utf8 ? "UTF-8: o pacote relido mudou"
                                    : "Windows-1252: o pacote relido mudou",
                   first, second);
    }
    return 0;
}
