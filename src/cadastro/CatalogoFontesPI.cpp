#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"
#include "RegrasFonte.h"

// PI: the tables of the state court's SAGRES. The source groups up to 2021,
// the application-code groups and, from 2023, the detail codes are the lists
// the PI rules check against, one copy for both; the application group "0"
// that the rules accept is no row of the court's table. The application
// groups of 2019 and 2020 are the list the rules accept for 2018: the rules'
// list from 2019 is the court's table of 2021. The court names most rows in
// words we do not hold: plain descriptions. Source groups: 22 in 2014 ("001"
// to "011" and "901" to "911", with their types), 44 in 2019, 51 in 2020
// and 54 in 2021; application groups: 26 in 2014, 28 in 2019 and 2020, 31
// in 2021 and 9 from 2022; detail codes: 13 from 2023.
//
// Not included, as a part of a table in a user's database would be worse
// than none:
// - 2018, the whole block: its 22 application groups are given only by their
//   count and ends (the rules' list of 2018 holds 28, the table of 2019 and
//   2020), and its marker, group "960", would close the block for good;
// - the detail codes of 2020 to 2022 (12, 13 and 9 rows), given only by
//   their count and ends.
namespace catalogo {

using namespace listas;

namespace {

const QString kPI = QStringLiteral("PI");

QString tresDigitos(regras::Valor v)
{
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

// 2014: FONTIPO "1" to "6" for "001" to "006", "2" for "007" to "011", "91"
// to "97" for "901" to "907" and "92" for "908" to "911".
QString tipo2014(regras::Valor grupo)
{
    if (grupo < 900)
        return QString::number(grupo <= 6 ? grupo : 2);
    return QString::number(grupo <= 907 ? grupo - 810 : 92);
}

// From 2021 the groups "118" and "129" are the VAAT's, and their text says
// so ("Fonte de Recursos 118 - VAAT" on a new row): it is what marks the
// table of 2021 as written.
LinhasMontadas grupos(int exercicio, bool comTipo)
{
    LinhasMontadas r;
    for (regras::Valor v : regras::listaGrupo(kPI, exercicio)->valores()) {
        const QString codigo = tresDigitos(v);
        QString texto = comTipo && v == 1 ? QStringLiteral("TESOURO")
                                          : descricaoSimples("Fonte de Recursos", codigo);
        if (exercicio >= 2021 && (v == 118 || v == 129))
            texto += QStringLiteral(" - VAAT");
        r.adiciona(codigo, comTipo ? tipo2014(v) : QString(), texto);
    }
    return r;
}

// The exercise whose rules' list of application groups is the court's table
// of `exercicio`.
int exercicioDasAplicacoes(int exercicio)
{
    return exercicio == 2019 || exercicio == 2020 ? 2018 : exercicio;
}

// Each group with its name only, so that its code "000" takes the name.
LinhasMontadas aplicacoes(int exercicio)
{
    LinhasMontadas r;
    for (regras::Valor v :
         regras::listaVingrupo(kPI, exercicioDasAplicacoes(exercicio))->valores()) {
        if (v == 0)
            continue;
        const QString codigo = tresDigitos(v);
        r.adiciona(codigo, v == 999 ? QStringLiteral("Não se aplica")
                                    : descricaoSimples("Código de Aplicação", codigo));
    }
    return r;
}

// From 2023: the national complements with their national texts, the
// court's own codes "7000" to "7004" and "9120", and "9999".
LinhasMontadas detalhamentos(int exercicio)
{
    const std::vector<CodigoNome> nacionais = complementosSTN(exercicio);
    LinhasMontadas r;
    for (regras::Valor v : regras::listaFonro(kPI, exercicio)->valores()) {
        const QString codigo = QString::number(v);
        QString texto =
            v == 9999 ? QStringLiteral("Não se Aplica") : descricaoSimples("Detalhamento", codigo);
        for (const CodigoNome &c : nacionais)
            if (c.codigo == codigo)
                texto = c.nome;
        r.adiciona(codigo, texto);
    }
    return r;
}

void usos(Execucao &e, const char *sonda, const char *tabela, std::span<const Linha> linhas)
{
    passoSondado(e, QString::fromLatin1(sonda), tabela ? QString::fromLatin1(tabela) : QString(),
                 QString(), Gravador::GravaFoninduso, linhas);
}

void aplicacoesSondadas(Execucao &e, const char *sonda, int exercicio)
{
    passoSondado(e, QString::fromLatin1(sonda), QStringLiteral("select * from vingrupo"), QString(),
                 Gravador::GravaVinculo, aplicacoes(exercicio).linhas());
}

// Marked done by the standard application codes it writes: it runs once, on
// a database that has none yet. The source groups no movement uses go first,
// with the standard application codes EXTRA does not use and the groups
// left without codes; the stored groups then take three digits, so that the
// block's own rows find them.
bool bloco2014(Execucao &e)
{
    if (e.contagem(QStringLiteral("SELECT CAST(COUNT(VINCODIGO) AS INTEGER) Q FROM VINCODIGO "
                                  "WHERE PADRAO='S' "),
                   QStringLiteral("Q")) != 0)
        return false;
    e.executa(QStringLiteral(
        "DELETE FROM FONGRUPO where FONGRUPO NOT IN (SELECT FONGRUPO FROM PPA_ACOES)  AND "
        "FONGRUPO NOT IN (SELECT FONGRUPO FROM DESCON)  AND FONGRUPO NOT IN (SELECT FONGRUPO "
        "FROM RECORC)  AND FONGRUPO NOT IN (SELECT FONGRUPO FROM DESORC) "));
    e.executa(QStringLiteral("DELETE FROM VINCODIGO WHERE VINGRUPO||VINCODIGO NOT IN (SELECT "
                             "VINGRUPO||VINCODIGO FROM EXTRA) AND PADRAO='S' "));
    e.executa(QStringLiteral(
        "DELETE FROM VINGRUPO WHERE VINGRUPO NOT IN (SELECT VINGRUPO FROM VINCODIGO)"));
    const QString tabela = QStringLiteral("select * from fongrupo");
    e.normalizaGrupos(tabela, 3);
    passoTabela(e, tabela, QString(), Gravador::GravaFongrupo, grupos(2014, true).linhas());
    e.grava(Gravador::GravaVinculo, aplicacoes(2014).linhas());
    return true;
}

void bloco2019(Execucao &e)
{
    passoTabela(e, QStringLiteral("select * from foninduso"), QString(), Gravador::GravaFoninduso,
                kUsos);
    passoTabela(e, QStringLiteral("select * from fongrupo"), QString(), Gravador::GravaFongrupo,
                grupos(2019, false).linhas());
    e.grava(Gravador::GravaVinculo, aplicacoes(2019).linhas());
}

void bloco2020(Execucao &e)
{
    usos(e, "select * from foninduso where foninduso = 2", nullptr, kUsos);
    passoSondado(e, QStringLiteral("select * from fongrupo where fongrupo = '550' "), QString(),
                 QString(), Gravador::GravaFongrupo, grupos(2020, false).linhas());
    aplicacoesSondadas(e, "select * from vingrupo where vingrupo = '170' ", 2020);
}

// Done when both VAAT groups are there with their text; otherwise the rows
// go into the result of the last marker looked for, so that a stored group
// keeps what it holds. A stored "118" or "129" keeps its text too: where
// that text does not speak of the VAAT, the step runs again on every call
// and adds only the groups still missing.
void grupos2021(Execucao &e)
{
    PassoFechadoAoFim fim(e);
    if (todasExistem(e, {"select * from fongrupo where fongrupo = '118' and FONGRUPODESC LIKE "
                         "'%VAAT%' ",
                         "select * from fongrupo where fongrupo = '129' and FONGRUPODESC LIKE "
                         "'%VAAT%' "}))
        return;
    e.passo(QString(), QString(), Conjunto::ResultadoSonda);
    e.grava(Gravador::GravaFongrupo, grupos(2021, false).linhas());
}

void bloco2021(Execucao &e)
{
    usos(e, "select * from foninduso where foninduso = 2", nullptr, kUsos);
    grupos2021(e);
    aplicacoesSondadas(e, "select * from vingrupo where vingrupo = '118' ", 2021);
}

void blocoDesde2022(Execucao &e, int exercicio, const char *sonda, const Rol &grupos)
{
    usos(e, "select * from foninduso where foninduso = 9", "select * from foninduso",
         kUsosCondicionados);
    passoSondado(e, QString::fromLatin1(sonda), QStringLiteral("select * from fongrupo"), QString(),
                 Gravador::GravaFongrupo, grupos.linhas(Gravador::GravaFongrupo));
    aplicacoesSondadas(e, "select * from vingrupo where vingrupo = '999' ", exercicio);
    if (exercicio >= 2023)
        passoSondado(e, QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '7000' "),
                     QStringLiteral("SELECT * FROM FONRO"), QStringLiteral("FONRO"),
                     Gravador::GravaFonro, detalhamentos(exercicio).linhas());
}

void corpo(Execucao &e, int ano)
{
    if (ano == 2014) {
        bool escrito = false;
        e.bloco([&] { escrito = bloco2014(e); });
        if (escrito)
            e.informa(QStringLiteral("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM "
                                     "ATUALIZADOS PARA A TABELA DO SAGRES 2014!"));
    } else if (ano == 2018) {
        // Not included (above).
    } else if (ano == 2019) {
        // No probe: written, and the box shown, on every call.
        e.bloco([&] { bloco2019(e); });
        e.avisa(QStringLiteral("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM "
                               "ATUALIZADOS PARA A TABELA DO SAGRES 2019!"));
    } else if (ano == 2020) {
        e.bloco([&] { bloco2020(e); });
    } else if (ano == 2021) {
        e.bloco([&] { bloco2021(e); });
    } else if (ano == 2022) {
        Rol grupos = grupos88();
        grupos.sem({"502", "605", "662", "720", "721", "760", "803"});
        e.bloco([&] {
            blocoDesde2022(e, ano, "select * from fongrupo where fongrupo = '604' ", grupos);
        });
    } else if (ano == 2023) {
        Rol grupos = grupos88();
        grupos.sem({"720", "721"});
        e.bloco([&] {
            blocoDesde2022(e, ano, "select * from fongrupo where fongrupo = '605' ", grupos);
        });
    } else if (ano > 2023) {
        e.bloco([&] {
            blocoDesde2022(e, ano, "select * from fongrupo where fongrupo = '704' ", grupos88());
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
