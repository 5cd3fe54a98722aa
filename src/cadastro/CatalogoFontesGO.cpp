#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"
#include "RegrasFonte.h"

// GO: the source table of the state court (TCE-GO), from 2021.
namespace catalogo {

using namespace listas;

namespace {

void bloco2021(Execucao &e)
{
    // No probe: the rows are written on every call. The source codes and the
    // application groups are those the GO rules list for 2021; the court
    // names them, but for "00" and "000", in words we do not hold.
    LinhasMontadas grupos;
    grupos.adiciona(QStringLiteral("1"), QStringLiteral("1"),
                    QStringLiteral("Recursos do Tesouro - Exercício Corrente"));
    grupos.adiciona(QStringLiteral("2"), QStringLiteral("91"),
                    descricaoSimples("Grupo de fonte", QStringLiteral("2")));
    Rol codigos = rolDaLista(*regras::listaCodigo(QStringLiteral("GO"), 2021), 2, textoCodigo);
    codigos.texto("00", "Recursos Ordinários");
    Rol aplicacoes =
        rolDaLista(*regras::listaVingrupo(QStringLiteral("GO"), 2021), 3, textoAplicacao);
    aplicacoes.texto("000", "Recur. não referentes aos outros códigos");

    e.passo(QStringLiteral("SELECT * FROM FONGRUPO"), {});
    e.grava(Gravador::GravaFongrupo, grupos.linhas());
    e.passo(QStringLiteral("SELECT * FROM FONCODIGO"), {});
    e.grava(Gravador::GravaFoncodigo, codigos.foncodigo("P", "N"));
    e.passo(QStringLiteral("SELECT * FROM VINGRUPO"), {});
    e.grava(Gravador::GravaVinculo, aplicacoes.linhas(Gravador::GravaVinculo));
}

} // namespace

void secaoGO(Execucao &e)
{
    const int exercicio = e.exercicio();
    if (exercicio >= 2022) {
        // Not included: the court's lists of these exercises and the block
        // disagree. Its source codes are 69 rows in 2022 and 70 from 2023
        // ("00" to "98"), the GO code rule lists 70 and 72 (with "869" and
        // without "98" in 2022); its 71 application groups ("000" to "097")
        // are 69 and 70 in the GO group rule. The marker, code "95" (2022)
        // or "87" (from 2023), is one of those codes.
    } else if (exercicio == 2021) {
        e.bloco([&e] { bloco2021(e); });
    }
}

} // namespace catalogo
