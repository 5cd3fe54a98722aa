#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"
#include "ComplementosSTN.h"
#include "RegrasFonte.h"

#include <QMap>

#include <limits>

// MG: the source tables of the state court's SICOM. The source groups up to
// 2022, the groups, codes and details from 2023 and the application groups up
// to 2022 are the lists the MG rules accept, so the rules' tables serve both.
namespace catalogo {

using namespace listas;

namespace {

using regras::Valor;

const char *const kTextoFalha = "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO "
                                "e CODIGO DE APLICAÇÃO de acordo com o SICOM! ";

const Linha kGrupo060[] = {{"060", "TRANSF.UNIÃO-BÔNUS ASS.CONTR. PART.PROD."}};

const Linha kCodigos[] = {
    {"01", "P", "RECURSOS DO EXERCÍCIO", "N"},
    {"02", "P", "RECURSOS DO EXERCÍCIO ANTERIOR", "N"},
};

QString comDigitos(Valor v, int digitos)
{
    return QStringLiteral("%1").arg(v, digitos, 10, QLatin1Char('0'));
}

std::vector<Valor> valores(const regras::Conjunto *lista)
{
    return lista ? lista->valores() : std::vector<Valor>();
}

// Up to 2022. Only the two ends of the use identifiers have their text here.
LinhasMontadas usos()
{
    LinhasMontadas r;
    r.adiciona(QStringLiteral("0"), QStringLiteral("ORDINÁRIO"));
    for (const char *uso : {"1", "2", "3"})
        r.adiciona(QString::fromLatin1(uso),
                   descricaoSimples("Identificador de uso", QString::fromLatin1(uso)));
    r.adiciona(QStringLiteral("4"), QStringLiteral("DEMAIS VÍNCULOS"));
    return r;
}

// The source groups up to 2022, "00" to "40", FONTIPO blank.
LinhasMontadas grupos2022()
{
    LinhasMontadas r;
    for (Valor v : valores(regras::listaGrupo(QStringLiteral("MG"), 2022))) {
        const QString codigo = comDigitos(v, 2);
        QString texto = QString::fromUtf8(textoFonte(codigo.toLatin1()));
        if (v == 0)
            texto = QStringLiteral("RECURSOS ORDINÁRIOS");
        else if (v == 40)
            texto = QStringLiteral("DEMAIS RECURSOS VINCULADOS");
        r.adiciona(codigo, QString(), texto);
    }
    return r;
}

// Each group with its name only, so that its code "000" takes the name. Up
// to 2019 "060" is written apart, on every call, before the block's probe:
// on the block's first run its own clean-up takes the standard code of
// "060" away again where nothing uses it, and the next call writes it back.
LinhasMontadas aplicacoes(int exercicio)
{
    LinhasMontadas r;
    for (Valor g : valores(regras::listaVingrupo(QStringLiteral("MG"), exercicio))) {
        if (exercicio <= 2019 && g == 60)
            continue;
        const QString codigo = comDigitos(g, 3);
        r.adiciona(codigo, descricaoSimples("Grupo de aplicação", codigo));
    }
    return r;
}

struct Bloco
{
    int desde, ate;
    const char *sonda;
};

const Bloco kBlocos[] = {
    {std::numeric_limits<int>::min(), 2019,
     "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='23' "},
    {2020, 2020, "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='062' "},
    {2021, 2021, "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='030' "},
    {2022, 2022, "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='034' "},
};

// Up to 2022.
void escreve(Execucao &e, const Bloco &b, int exercicio)
{
    if (e.contagem(QString::fromUtf8(b.sonda), QStringLiteral("Q")) != 0)
        return;
    e.executa(limpezaOitoTabelas("FONINDUSO", "where"));
    e.executa(limpezaOitoTabelas("FONGRUPO", "where"));
    e.executa(limpezaOitoTabelas("FONCODIGO", "where"));
    e.passo(QStringLiteral("select * from foninduso"), {});
    e.grava(Gravador::GravaFoninduso, usos().linhas());
    // The stored groups take the court's two-digit form first, so that the
    // rows below find them ("5" is the court's "05").
    e.normalizaGrupos(QStringLiteral("select * from fongrupo"), 2);
    e.passo(QStringLiteral("select * from fongrupo"), {});
    e.grava(Gravador::GravaFongrupo, grupos2022().linhas());
    e.passo(QStringLiteral("select * from foncodigo"), {});
    e.grava(Gravador::GravaFoncodigo, kCodigos);

    // Where group "088" has codes, every code no movement uses goes; else
    // only the standard ones EXTRA does not use.
    const int codigos088 = e.contagem(
        QStringLiteral(
            "SELECT CAST(COUNT(VINCODIGO) AS INTEGER) Q FROM VINCODIGO WHERE VINGRUPO='088' "),
        QStringLiteral("Q"));
    e.executaIgnorandoFalha(
        codigos088 > 0
            ? QStringLiteral("DELETE FROM VINCODIGO WHERE VINGRUPO||VINCODIGO NOT IN (SELECT "
                             "VINGRUPO||VINCODIGO FROM EXTRA) AND VINGRUPO||VINCODIGO NOT IN "
                             "(SELECT VINGRUPO||VINCODIGO FROM DESCON) AND VINGRUPO||VINCODIGO "
                             "NOT IN (SELECT VINGRUPO||VINCODIGO FROM RECORC) AND "
                             "VINGRUPO||VINCODIGO NOT IN (SELECT VINGRUPO||VINCODIGO FROM DESORC) ")
            : QStringLiteral("DELETE FROM VINCODIGO WHERE VINGRUPO||VINCODIGO NOT IN (SELECT "
                             "VINGRUPO||VINCODIGO FROM EXTRA) AND PADRAO='S' "));
    e.executa(QStringLiteral("DELETE FROM VINGRUPO WHERE VINGRUPO NOT IN (SELECT VINGRUPO FROM "
                             "VINCODIGO)"));
    e.grava(Gravador::GravaVinculo, aplicacoes(exercicio).linhas());
}

// From 2023 the source groups are the STN groups the MG rule accepts, with
// their national names: 79 in 2023, 80 from 2024, when the court's table
// holds "720" and "721" besides and no longer "704", which the rule still
// accepts.
LinhasMontadas grupos2023(int exercicio)
{
    QMap<QString, QString> nomes;
    for (const CodigoNome &g : gruposSTN(exercicio))
        nomes.insert(g.codigo, g.nome);
    LinhasMontadas r;
    for (Valor v : valores(regras::listaGrupo(QStringLiteral("MG"), exercicio))) {
        if (exercicio >= 2024 && v == 704)
            continue;
        const QString codigo = comDigitos(v, 3);
        r.adiciona(codigo, QString(),
                   nomes.value(codigo, descricaoSimples("Fonte de recursos", codigo)));
    }
    return r;
}

// The source codes from 2023, "001" to "051", then "000". The court names
// them in words we do not hold: plain descriptions. Those up to "012" are
// linked to a purpose.
LinhasMontadas codigos2023()
{
    LinhasMontadas r;
    for (Valor v : valores(regras::listaCodigo(QStringLiteral("MG"), 2023))) {
        if (v == 0)
            continue;
        const QString codigo = comDigitos(v, 3);
        r.adiciona(codigo, QStringLiteral("P"), QString::fromUtf8(textoCodigo(codigo.toLatin1())),
                   v <= 12 ? QStringLiteral("S") : QStringLiteral("N"));
    }
    r.adiciona(QStringLiteral("000"), QStringLiteral("S"), QStringLiteral("Não se Aplica"),
               QStringLiteral("N"));
    return r;
}

// The details from 2023, four digits: "0000" and the national complements
// with their national texts, then "7000" and "7001", which the court names in
// words we do not hold.
LinhasMontadas detalhamentos2023()
{
    LinhasMontadas r;
    for (Valor v : valores(regras::listaFonro(QStringLiteral("MG"), 2023))) {
        QString texto =
            v == 0 ? QStringLiteral("Não se Aplica") : ComplementosSTN::texto(QString::number(v));
        if (texto.isEmpty())
            texto = descricaoSimples("Detalhamento", comDigitos(v, 4));
        r.adiciona(comDigitos(v, 4), texto);
    }
    return r;
}

const Linha kAplicacao999[] = {{"999", "A definir", "A definir", "999"}};

// From 2023; every marker is a row of the block.
void bloco2023(Execucao &e, int exercicio)
{
    if (todasExistem(e, {"select * from FONRO where FONRO = '1001' ",
                         "select FONGRUPO from FONGRUPO where FONGRUPO = '605' ",
                         "select * from FONGRUPO where FONGRUPO = '502' ",
                         "select * from FONCODIGO where FONCODIGO = '030' ",
                         "select * from FONCODIGO where FONCODIGO = '051' "}))
        return;
    e.passo(QStringLiteral("select * from foninduso "), {});
    e.grava(Gravador::GravaFoninduso, kUsos);
    e.passo(QStringLiteral("select * from fongrupo "), {});
    e.grava(Gravador::GravaFongrupo, grupos2023(exercicio).linhas());
    e.passo(QStringLiteral("select * from FONCODIGO"), {});
    e.grava(Gravador::GravaFoncodigo, codigos2023().linhas());
    e.passo(QStringLiteral("select * from FONRO "), {});
    e.grava(Gravador::GravaFonro, detalhamentos2023().linhas());
    e.grava(Gravador::GravaVinculo, kAplicacao999);
}

void corpo(Execucao &e)
{
    const int exercicio = e.exercicio();
    if (exercicio >= 2023) {
        e.bloco([&] { bloco2023(e, exercicio); });
        return;
    }
    if (exercicio <= 2019)
        // Written on every call, before the block's probe.
        e.bloco([&e] { e.grava(Gravador::GravaVinculo, kGrupo060); });
    for (const Bloco &b : kBlocos)
        if (exercicio >= b.desde && exercicio <= b.ate)
            e.bloco([&] { escreve(e, b, exercicio); });
}

} // namespace

void secaoMG(Execucao &e)
{
    e.secaoComTratamento(textoFalha(QString::fromUtf8(kTextoFalha)), [&e] { corpo(e); });
}

} // namespace catalogo
