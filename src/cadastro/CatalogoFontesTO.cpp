/*
 * Writes the use, group, code and detail rows for TO from 2022 on; earlier exercises write
 * nothing. corpo chooses the year's group list and group probe, and bloco takes the four tables in
 * turn, each with a probe of its own. secaoTO puts secaoComTratamento outside e.bloco, so a failed
 * block is undone before its error is reported.
 */
#include "CatalogoFontes.h"
#include "CatalogoFontesListas.h"

namespace catalogo {

using namespace listas;

namespace {

const Linha kFonro[1] = {{"0"}};

// The source codes from 2022, 37 rows as the TO source-code rule lists them:
// "0000" ("SEM MARCADOR"), the national complements of 2022 ("1001" to
// "3120") and the court's own "9010" to "9020". Their texts, but that of
// "0000", are the court's words we do not hold: plain descriptions.
Rol codigosTO()
{
    Rol r(kCodigos28, textoCodigo);
    // Two codes go and eleven come: 28 - 2 + 11 = 37 rows.
    r.sem({"3210", "3220"})
        .com({"9010", "9011", "9012", "9013", "9014", "9015", "9016", "9017", "9018", "9019",
              "9020"})
        .texto("0000", "SEM MARCADOR");
    return r;
}

void bloco(Execucao &e, const char *sondaGrupo, const Rol &grupos)
{
    const Rol codigos = codigosTO();
    passoSondado(e,
                 QStringLiteral("select * from foninduso where foninduso = 9 and descricao = "
                                "'Recursos Condicionados' "),
                 QStringLiteral("select * from foninduso"), QString(), Gravador::GravaFoninduso,
                 kUsosCondicionados);
    passoSondado(e, QString::fromLatin1(sondaGrupo), QStringLiteral("select * from fongrupo"),
                 QString(), Gravador::GravaFongrupo, grupos.linhas(Gravador::GravaFongrupo));
    passoSondado(e, QStringLiteral("SELECT * FROM FONCODIGO WHERE FONCODIGO = '9020' "),
                 QStringLiteral("SELECT * FROM FONCODIGO"), QString(), Gravador::GravaFoncodigo,
                 codigos.foncodigo("P", "N"));
    // FONRO is compared as a number here, just as GravaFonro looks its key up as a 64-bit integer.
    passoSondado(e, QStringLiteral("select * from fonro where fonro = 0"), QString(), QString(),
                 Gravador::GravaFonro, kFonro);
}

void corpo(Execucao &e, int ano)
{
    if (ano == 2022) {
        Rol grupos = grupos88();
        grupos.sem({"502", "604", "605", "662", "711", "712", "713", "714", "715", "716", "717",
                    "718", "719", "720", "721"});
        e.bloco([&] { bloco(e, "select * from fongrupo where fongrupo = '500' ", grupos); });
    }
    if (ano >= 2023) {
        Rol grupos = grupos88();
        grupos.sem({"704"});
        // "604" is among the groups dropped for 2022, so a table filled by that block still lacks
        // it and gets the groups of 2023.
        e.bloco([&] { bloco(e, "select * from fongrupo where fongrupo = '604' ", grupos); });
    }
}

} // namespace

void secaoTO(Execucao &e)
{
    const int ano = e.exercicio();
    e.secaoComTratamento(textoFalhaCorte("SICAP", ano), [&] { corpo(e, ano); });
}

} // namespace catalogo
