#pragma once

#include "DbFixture.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// A local installation of the family in a scratch folder: the program's
// folder with ZELT.INI (the running program pretends to live there), the
// database root <tmp>/ZELT_8/DADOS/ with ARQ<year>/ZELT<year>.FDB, and the
// table-definition folder <tmp>/ZELT_8/TABDEF/.
class Instalacao
{
public:
    explicit Instalacao(int ano = 2025);
    ~Instalacao();

    QString pastaExe() const { return m_dir.path() + QStringLiteral("bin/"); }
    QString raizDados() const { return m_dir.path() + QStringLiteral("ZELT_8/DADOS/"); }
    QString pastaTabdef() const { return m_dir.path() + QStringLiteral("ZELT_8/TABDEF/"); }
    QString zeltIni() const { return pastaExe() + QStringLiteral("ZELT.INI"); }
    QString caminhoExercicio(int ano) const;
    int ano() const { return m_ano; }

    // Rewrites ZELT.INI: [ZELT] with the extra lines, then ano and
    // Caminho_Base_Dados (which the extras override).
    void escreveZeltIni(const QStringList &extras = {});
    // The exercise database of a year from db/exercicio.sql, the given
    // scripts (names under db/ or SQL text) and one CADCLI row of the year.
    QString criaExercicio(int ano, const QStringList &scripts = {});
    QString criaPcasp(const QStringList &scripts = {});

private:
    TempDir m_dir;
    int m_ano;
};

} // namespace testsupport
