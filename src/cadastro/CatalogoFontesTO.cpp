#include "CatalogoFontes.h"
#include "CatalogoFontesListas.h"

namespace catalogo {

using namespace listas;

// The source codes ("0000" to "9020", 37 rows) are not included: our copy of
// the court's table gives only their number and first and last codes, and a
// part of the table in a user's database would be worse than none.

namespace {

const Linha kFonro[1] = {{"0"}};

void bloco(Execucao &e, const char *sondaGrupo, const Rol &grupos)
{
    passoSondado(e,
                 QStringLiteral("select * from foninduso where foninduso = 9 and descricao = "
                                "'Recursos Condicionados' "),
                 QStringLiteral("select * from foninduso"), QString(), Gravador::GravaFoninduso,
                 kUsosCondicionados);
    passoSondado(e, QString::fromLatin1(sondaGrupo), QStringLiteral("select * from fongrupo"),
                 QString(), Gravador::GravaFongrupo, grupos.linhas(Gravador::GravaFongrupo));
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
