#include "CatalogoFontes.h"
#include "CatalogoFontesListas.h"

namespace catalogo {

using namespace listas;

// Not included, since our copy of the court's tables gives only how many rows
// they hold and their first and last codes: the source groups of 2014 to
// 2021, the application codes of every exercise and the detail codes from
// 2020. A part of a table in a user's database would be worse than none. The
// blocks of 2014 and 2018 write nothing at all: both clean the tables first
// and are marked done by rows of those tables. So does the information box
// of 2019, which would report tables this block no longer writes.

namespace {

void usos(Execucao &e, const char *sonda, const char *tabela, std::span<const Linha> linhas)
{
    passoSondado(e, QString::fromLatin1(sonda), tabela ? QString::fromLatin1(tabela) : QString(),
                 QString(), Gravador::GravaFoninduso, linhas);
}

void blocoDesde2022(Execucao &e, const char *sonda, const Rol &grupos)
{
    usos(e, "select * from foninduso where foninduso = 9", "select * from foninduso",
         kUsosCondicionados);
    passoSondado(e, QString::fromLatin1(sonda), QStringLiteral("select * from fongrupo"), QString(),
                 Gravador::GravaFongrupo, grupos.linhas(Gravador::GravaFongrupo));
}

void corpo(Execucao &e, int ano)
{
    if (ano == 2014 || ano == 2018) {
        // Not included (above).
    } else if (ano == 2019) {
        e.bloco([&] {
            passoTabela(e, QStringLiteral("select * from foninduso"), QString(),
                        Gravador::GravaFoninduso, kUsos);
        });
    } else if (ano == 2020 || ano == 2021) {
        e.bloco([&] { usos(e, "select * from foninduso where foninduso = 2", nullptr, kUsos); });
    } else if (ano == 2022) {
        Rol grupos = grupos88();
        grupos.sem({"502", "605", "662", "720", "721", "760", "803"});
        e.bloco(
            [&] { blocoDesde2022(e, "select * from fongrupo where fongrupo = '604' ", grupos); });
    } else if (ano == 2023) {
        Rol grupos = grupos88();
        grupos.sem({"720", "721"});
        e.bloco(
            [&] { blocoDesde2022(e, "select * from fongrupo where fongrupo = '605' ", grupos); });
    } else if (ano > 2023) {
        e.bloco([&] {
            blocoDesde2022(e, "select * from fongrupo where fongrupo = '704' ", grupos88());
        });
    }
}

} // namespace

void secaoPI(Execucao &e)
{
    const int ano = e.exercicio();
    e.secaoComTratamento(textoFalhaCorte("SAGRES", ano), [&] { corpo(e, ano); });
}

} // namespace catalogo
