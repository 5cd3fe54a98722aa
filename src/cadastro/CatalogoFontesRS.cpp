/*
 * Writes the group, code and detail tables for RS from 2023 on. secaoRS picks the kBlocos entry
 * whose range holds the exercise and runs escreve inside e.bloco. That asks for the entry's two
 * probe codes, stops if both are there, and otherwise writes the three tables in turn.
 */
#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"

// RS: from 2023 the source codes are the STN groups written with four
// digits, and the details the national complements.
namespace catalogo {

namespace {

const Linha kNaoSeAplica = {"0000", "Não se aplica"};

struct Bloco
{
    int desde, ate;
    const char *sondas[2];
};

// The ranges must not overlap: the loop in secaoRS has no break and would run both blocks.
const Bloco kBlocos[] = {
    {2023,
     2023,
     {"SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '0502' ",
      "SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '0605' "}},
    {2024,
     9999,
     {"SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '0720' ",
      "SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '0605' "}},
};

void escreve(Execucao &e, const Bloco &b, int exercicio)
{
    // Built before the probes, so its destructor also runs on the early return and when a write
    // throws.
    PassoFechadoAoFim guarda(e);
    if (todasExistem(e, {b.sondas[0], b.sondas[1]}))
        return;
    // Each grava writes into the set opened by the passo before it, so the pairs must stay
    // together.
    e.passo(QStringLiteral("SELECT * FROM FONGRUPO"), {});
    e.grava(Gravador::GravaFongrupo, kGruposPorExercicio);
    e.passo(QStringLiteral("SELECT * FROM FONCODIGO"), {});
    e.grava(Gravador::GravaFoncodigo, codigosSTN(exercicio, "0", nullptr,
                                                 {{"500", "Recursos não Vinculados de Impostos"},
                                                  {"899", "Outros Recursos Vinculados"}})
                                          .linhas());
    // The details of 2023 serve the later years too.
    e.passo(QStringLiteral("SELECT * FROM FONRO"), {});
    e.grava(Gravador::GravaFonro, detalhamentosSTN(2023, kNaoSeAplica).linhas());
}

} // namespace

void secaoRS(Execucao &e)
{
    const int exercicio = e.exercicio();
    for (const Bloco &b : kBlocos)
        if (exercicio >= b.desde && exercicio <= b.ate)
            e.bloco([&] { escreve(e, b, exercicio); });
}

} // namespace catalogo
