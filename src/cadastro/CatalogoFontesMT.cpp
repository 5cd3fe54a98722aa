#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"

// MT: the source and destination tables of the state court's APLIC. From
// 2023 the source codes are the STN groups.
namespace catalogo {

namespace {

const char *const kTextoFalha = "Ocorreram problemas na atualização das tabelas de FONTE E "
                                "DESTINAÇÃO DE RECURSOS conforme a tabela do APLIC.\rErro: ";

// Kinds of resource from 2023; only the two ends have their text here.
const Linha kUsos2023[] = {
    {"1", "Recursos Livres (Não Vinculados)"},
    {"2", "Identificador de uso 2"},
    {"3", "Identificador de uso 3"},
    {"4", "Identificador de uso 4"},
    {"5", "Identificador de uso 5"},
    {"6", "Identificador de uso 6"},
    {"7", "Identificador de uso 7"},
    {"8", "Identificador de uso 8"},
    {"9", "Outras Vinculações"},
};

struct Bloco
{
    int desde, ate;
    const char *sondas[2]; // the block writes unless each returns a row
};

const Bloco kBlocos2023[] = {
    {2023,
     2023,
     {"SELECT * FROM FONCODIGO WHERE FONCODIGO = '502'  AND UPPER(FONCODIGODESC) LIKE "
      "'RECURSOS N%'",
      "SELECT * FROM FONCODIGO WHERE FONCODIGO = '501'  AND UPPER(FONCODIGODESC) LIKE 'OUTROS "
      "RECURSOS N%'"}},
    {2024, 9999, {"SELECT * FROM FONCODIGO WHERE FONCODIGO = '720' ", nullptr}},
};

bool marcado(Execucao &e, const Bloco &b)
{
    for (const char *sql : b.sondas)
        if (sql && e.linhas(QString::fromUtf8(sql)) == 0)
            return false;
    return true;
}

void escreve(Execucao &e, const Bloco &b, int exercicio)
{
    PassoFechadoAoFim guarda(e);
    if (marcado(e, b))
        return;
    e.fechaPasso();
    e.passo(QStringLiteral("SELECT * FROM FONINDUSO"), {});
    e.grava(Gravador::GravaFoninduso, kUsos2023);
    e.passo(QStringLiteral("SELECT * FROM FONGRUPO"), {});
    e.grava(Gravador::GravaFongrupo, kGruposPorExercicio);
    e.passo(QStringLiteral("SELECT * FROM FONCODIGO"), {});
    e.grava(Gravador::GravaFoncodigo,
            codigosSTN(exercicio, "", nullptr,
                       {{"500", "Recursos não Vinculados de Impostos"},
                        // The marker of 2023 reads this text.
                        {"502", "Recursos não Vinculados da Compensação de Impostos"}})
                .linhas());
    // The FONRO step ("0000000" to "3220000", 30 rows in 2023 and 32 from
    // 2024) is not included: only its count and ends are known.
}

void corpo(Execucao &e)
{
    const int exercicio = e.exercicio();
    // The old catalogue before 2019 is not included: its 43 details are given
    // only by count and ends, and an empty FONRO table is its marker, so it
    // would delete the unused codes on every call. Nor are 2019 and 2020:
    // their codes and details are given only by count and ends, and their
    // markers are among them. There is no block for 2021 and 2022.
    if (exercicio < 2023)
        return;
    for (const Bloco &b : kBlocos2023)
        if (exercicio >= b.desde && exercicio <= b.ate) {
            e.bloco([&] { escreve(e, b, exercicio); });
            return;
        }
}

} // namespace

void secaoMT(Execucao &e)
{
    e.secaoComTratamento(QString::fromUtf8(kTextoFalha), [&e] { corpo(e); });
}

} // namespace catalogo
