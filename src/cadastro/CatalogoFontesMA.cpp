#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"

// MA: the source table of the state court (TCE-MA). From 2022 the groups
// are the STN groups.
namespace catalogo {

namespace {

const char *const kTextoFalha =
    "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela do "
    "TCE-MA em conformidade com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!";

struct Bloco
{
    int desde, ate;
    const char *sonda;
};

const Bloco kBlocos2023[] = {
    {2023, 2023, "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='605' "},
    {2024, 9999, "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='721' "},
};

void escreve(Execucao &e, const Bloco &b, int exercicio)
{
    if (e.contagem(QString::fromUtf8(b.sonda), QStringLiteral("Q")) != 0)
        return;
    e.passo(QStringLiteral("select * from foninduso"), {});
    e.grava(Gravador::GravaFoninduso, listas::kUsosCondicionados);
    e.passo(QStringLiteral("select * from fongrupo"), {});
    e.grava(Gravador::GravaFongrupo, gruposSTNComoGrupos(exercicio).linhas());
}

void corpo(Execucao &e)
{
    const int exercicio = e.exercicio();
    // 2018 to 2021 are not included: their source codes (25 to 30, from "00"
    // to "93") and details are given only by count and ends, and each
    // block's marker is one of them, so the block could never complete.
    // 2018 would realign the bank accounts and delete the unused codes on
    // every call. Nor is 2022: its marker is group "717" with a description
    // that speaks of "FINANCEIRA", a text not known here.
    if (exercicio >= 2018 && exercicio <= 2022)
        return;
    for (const Bloco &b : kBlocos2023)
        if (exercicio >= b.desde && exercicio <= b.ate) {
            e.bloco([&] { escreve(e, b, exercicio); });
            return;
        }
}

} // namespace

void secaoMA(Execucao &e)
{
    e.secaoComTratamento(textoFalha(QString::fromUtf8(kTextoFalha)), [&e] { corpo(e); });
}

} // namespace catalogo
