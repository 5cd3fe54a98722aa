#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"

namespace catalogo {

using namespace listas;

// From 2023 the detail codes are "0" and the national complements of 2023
// ("1001" to "3220"), as RS writes them, with their national texts; "3220",
// the last of them, marks the step as done. "2122" is among them, as for RS,
// although the BA detail rule leaves it out.

namespace {

const Linha kEmendas[1] = {{"55", "P", "TRANSFERÊNCIA ESPECIAL DA UNIÃO - EMENDAS", "N"}};

void bloco2020(Execucao &e)
{
    passoSondado(e, QStringLiteral("select * from foncodigo where foncodigo = '55'"), QString(),
                 QString(), Gravador::GravaFoncodigo, kEmendas);
}

// The groups are written when the last marker looked for is missing: "605",
// and from 2024 also "704" and "721".
bool faltaGrupo(Execucao &e, int ano)
{
    PassoFechadoAoFim fim(e);
    bool falta =
        listas::falta(e, QStringLiteral("select fongrupo from fongrupo where fongrupo = '605' "));
    if (!falta && ano >= 2024) {
        falta = listas::falta(e, QStringLiteral("select fongrupo from fongrupo where "
                                                "fongrupo = '704' "));
        if (!falta)
            falta = listas::falta(e, QStringLiteral("select fongrupo from fongrupo where "
                                                    "fongrupo = '721' "));
    }
    return falta;
}

void bloco2023(Execucao &e, int ano)
{
    passoSondado(e, QStringLiteral("select * from foninduso where foninduso = 9"),
                 QStringLiteral("select * from foninduso"), QString(), Gravador::GravaFoninduso,
                 kUsosCondicionados);
    if (faltaGrupo(e, ano)) {
        // Groups "720" and "721" exist from 2024.
        Rol grupos = grupos88();
        if (ano < 2024)
            grupos.sem({"720", "721"});
        passoTabela(e, QStringLiteral("select * from fongrupo"), QString(), Gravador::GravaFongrupo,
                    grupos.linhas(Gravador::GravaFongrupo));
    }
    static const Linha naoSeAplica = {"0", "Não se Aplica"};
    passoSondado(e, QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '3220' "),
                 QStringLiteral("SELECT * FROM FONRO"), QStringLiteral("FONRO"),
                 Gravador::GravaFonro, detalhamentosSTN(2023, naoSeAplica).linhas());
}

} // namespace

void secaoBA(Execucao &e)
{
    const int ano = e.exercicio();
    if (ano >= 2020)
        e.bloco([&] { bloco2020(e); });
    if (ano >= 2023)
        e.bloco([&] { bloco2023(e, ano); });
}

} // namespace catalogo
