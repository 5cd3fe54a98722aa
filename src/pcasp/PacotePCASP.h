#pragma once

#include "ClientDataSet.h"
#include "Field.h"
#include "Variant.h"
#include "uIPCASP.h"

#include <QString>

// A packet of the engine's data access loaded into a client dataset of its
// own, released with the object; the cursor starts on the first row.
class PacotePCASP
{
public:
    explicit PacotePCASP(const DataPacket &dados)
    {
        m_cds.loadFromXml(dados);
        m_cds.first();
    }
    bool vazio() const { return m_cds.isEmpty(); }
    // Null when there is no row.
    plat::Variant primeiraColuna() const
    {
        return vazio() || m_cds.fieldCount() == 0 ? plat::Variant() : m_cds.field(0)->value();
    }
    // The column of the current row; empty (or null) when there is no row.
    QString texto(const QString &campo) const
    {
        return vazio() ? QString() : m_cds.fieldByName(campo)->asString();
    }
    plat::Variant valor(const QString &campo) const
    {
        return vazio() ? plat::Variant() : m_cds.fieldByName(campo)->value();
    }
    plat::ClientDataSet &dados() { return m_cds; }

private:
    plat::ClientDataSet m_cds{QStringLiteral("cdsPCASP")};
};
