#pragma once

#include <QByteArray>

// A data packet as the Windows platform saves it: no encoding in the
// declaration (the bytes are Windows-1252), two blanks after it, the whole
// document on one line. The parts are raw bytes, so "\xE7" is "ç".
inline QByteArray rawPacket(const QByteArray &fields, const QByteArray &changeLog,
                            const QByteArray &rows)
{
    QByteArray params = changeLog.isEmpty() ? QByteArray("<PARAMS/>")
                                            : "<PARAMS CHANGE_LOG=\"" + changeLog + "\"/>";
    return "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
           "<FIELDS>" +
           fields + "</FIELDS>" + params + "</METADATA><ROWDATA>" + rows +
           "</ROWDATA></DATAPACKET>";
}

// ID and NOME, the fields of the change-log packets.
inline QByteArray idNomeFields()
{
    return "<FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
           "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/>";
}
