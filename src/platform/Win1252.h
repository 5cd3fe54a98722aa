#pragma once

#include <QByteArray>
#include <QString>

namespace plat {

// Windows-1252 (the family's code page): the bytes 0x80..0x9F map to the
// letters and signs Windows puts there; the five bytes Windows leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same C1 control code
// points so that every byte survives a round trip.
QString fromWin1252(const QByteArray &bytes);
QString fromWin1252(const char *data, int size);
// Characters outside the code page become "?".
QByteArray toWin1252(const QString &text);
bool isWin1252Encodable(const QString &text);

} // namespace plat
