#pragma once

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "Variant.h"

#include <QByteArray>

#include <vector>

namespace plat::packet {

// The XML form in which client datasets keep their rows and change log
// ("DATAPACKET Version 2.0"). ClientDataSet turns its rows into a Packet and
// back; this file knows the XML.
struct Row
{
    std::vector<Variant> values;   // one per def; for a deleted row, the row as deleted
    std::vector<Variant> original; // a modified row's values before the change; else empty
    ClientDataSet::UpdateStatus status = ClientDataSet::UpdateStatus::Unmodified;
    long long logSeq = 0; // place in the change log (1 = first change); 0 when unchanged
};

struct Packet
{
    std::vector<FieldDef> defs; // never calculated fields
    std::vector<Row> rows;      // in table order, deleted rows included
};

// What is wrong with a packet, in Portuguese, without the "Pacote de dados
// inválido" prefix, which the caller adds (it differs for files).
class PacketError : public Exception
{
public:
    using Exception::Exception;
};

// Raises PacketError. Accepts both encodings: a declaration without one
// means raw Windows-1252 bytes.
Packet read(const QByteArray &bytes);

// Raises EDatabaseError when a field name cannot be written as an XML name.
QByteArray write(const Packet &packet, ClientDataSet::PacketEncoding encoding);

} // namespace plat::packet
