#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"

#include <set>

// MG: the source tables of the state court's SICOM.
namespace catalogo {

namespace {

const char *const kTextoFalha = "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO "
                                "e CODIGO DE APLICAÇÃO de acordo com o SICOM! ";

const Linha kGrupo060[] = {{"060", "TRANSF.UNIÃO-BÔNUS ASS.CONTR. PART.PROD."}};

// Up to 2022. Only the two ends of the use identifiers have their text here.
const Linha kUsos[] = {
    {"0", "ORDINÁRIO"},
    {"1", "Identificador de uso 1"},
    {"2", "Identificador de uso 2"},
    {"3", "Identificador de uso 3"},
    {"4", "DEMAIS VÍNCULOS"},
};

const Linha kCodigos[] = {
    {"01", "P", "RECURSOS DO EXERCÍCIO", "N"},
    {"02", "P", "RECURSOS DO EXERCÍCIO ANTERIOR", "N"},
};

struct Faixa
{
    int de, ate;
};

// The application groups of each block, as ranges added and removed.
const Faixa kAplicacoes2020Mais[] = {{5, 8}, {59, 62}};
const Faixa kAplicacoes2020Menos[] = {{48, 52}};
const Faixa kAplicacoes2021Mais[] = {{30, 30}, {63, 68}};
const Faixa kAplicacoes2022[] = {{0, 8}, {12, 13}, {16, 24}, {29, 36}, {42, 47}, {53, 93}};
const Faixa kAplicacoesAte2019[] = {{0, 3},   {12, 13}, {16, 19}, {22, 24},
                                    {29, 29}, {42, 58}, {88, 93}};

void junta(std::set<int> &grupos, std::span<const Faixa> faixas)
{
    for (const Faixa &f : faixas)
        for (int g = f.de; g <= f.ate; ++g)
            grupos.insert(g);
}

void tira(std::set<int> &grupos, std::span<const Faixa> faixas)
{
    for (const Faixa &f : faixas)
        for (int g = f.de; g <= f.ate; ++g)
            grupos.erase(g);
}

std::set<int> gruposDeAplicacao(int exercicio)
{
    std::set<int> g;
    if (exercicio >= 2022) {
        junta(g, kAplicacoes2022);
        return g;
    }
    junta(g, kAplicacoesAte2019);
    if (exercicio >= 2020) {
        tira(g, kAplicacoes2020Menos);
        junta(g, kAplicacoes2020Mais);
    }
    if (exercicio >= 2021)
        junta(g, kAplicacoes2021Mais);
    return g;
}

// Each group with its name only, so that its code "000" takes the name.
LinhasMontadas aplicacoes(int exercicio)
{
    LinhasMontadas r;
    for (int g : gruposDeAplicacao(exercicio)) {
        const QString codigo = QStringLiteral("%1").arg(g, 3, 10, QLatin1Char('0'));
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
    {2020, 2020, "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='062' "},
    {2021, 2021, "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='030' "},
    {2022, 2022, "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='034' "},
};

// 2020 to 2022. The 16 source groups ("00" to "40") are not included: only
// their count and ends are known. Their clean-up and the rewrite of the
// stored group codes to two digits, which only prepare those rows, are left
// out with them.
void escreve(Execucao &e, const Bloco &b, int exercicio)
{
    if (e.contagem(QString::fromUtf8(b.sonda), QStringLiteral("Q")) != 0)
        return;
    e.executa(limpezaOitoTabelas("FONINDUSO", "where"));
    e.executa(limpezaOitoTabelas("FONCODIGO", "where"));
    e.passo(QStringLiteral("select * from foninduso"), {});
    e.grava(Gravador::GravaFoninduso, kUsos);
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

void corpo(Execucao &e)
{
    const int exercicio = e.exercicio();
    if (exercicio <= 2019) {
        // Written on every call, before the block's probe.
        e.bloco([&e] { e.grava(Gravador::GravaVinculo, kGrupo060); });
        // The block itself is not included: its 16 source groups are given
        // only by count and ends, and its marker, group "23", is one of
        // them, so it would delete the unused codes on every call.
        return;
    }
    if (exercicio >= 2023) {
        // Not included: its source groups, codes and details are given only
        // by count and ends, and its markers are among them.
        return;
    }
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
