#pragma once

#include "DbFixture.h"
#include "SqlConnection.h"
#include "uTPCASP.h"
#include "uTPCASPDataZELT.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// An exercise database (one CADCLI row) and a PCASP reference database,
// both from the repository's scripts, with a data access over their own
// connections: engines of any state and exercise over them, without the
// main data module.
struct BasesPCASP
{
    explicit BasesPCASP(const QStringList &pcaspExtra = {}, const QStringList &exercicioExtra = {})
    {
        exercicio = testsupport::createDatabase(dir.file("ZELT2025.FDB"),
                                                QStringList{"exercicio.sql"} + exercicioExtra);
        pcasp = testsupport::createDatabase(dir.file("TCE_PCASP.FDB"),
                                            QStringList{"pcasp.sql"} + pcaspExtra);
        conExercicio = testsupport::connectTo(exercicio);
        conPcasp = testsupport::connectTo(pcasp, "WIN1252");
        acesso = std::make_shared<TPCASPDataZELT>(conExercicio.get(), conPcasp.get());
    }

    std::shared_ptr<TPCASP> motor(const QString &uf, const QString &ano, int db = -1)
    {
        return std::make_shared<TPCASP>(uf, ano, acesso, db);
    }

    // One engine per state and exercise, kept for the tests that share it.
    IPCASP &motorGuardado(const QString &uf, const QString &ano)
    {
        auto &m = motores[uf + ano];
        if (!m)
            m = motor(uf, ano);
        return *m;
    }

    testsupport::TempDir dir;
    QString exercicio;
    QString pcasp;
    std::unique_ptr<plat::SqlConnection> conExercicio;
    std::unique_ptr<plat::SqlConnection> conPcasp;
    std::shared_ptr<TPCASPDataZELT> acesso;
    std::map<QString, std::shared_ptr<TPCASP>> motores;
};
