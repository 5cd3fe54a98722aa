#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "RegrasFonte.h"

// MT: the source and destination tables of the state court's APLIC. From
// 2023 the source codes are the STN groups.
namespace catalogo {

namespace {

const char *const kTextoFalha = "Ocorreram problemas na atualização das tabelas de FONTE E "
                                "DESTINAÇÃO DE RECURSOS conforme a tabela do APLIC.\rErro: ";

// Kinds of resource from 2023, "1" to "9"; only the two ends have their
// text here.
LinhasMontadas usos2023()
{
    LinhasMontadas r;
    r.adiciona(QStringLiteral("1"), QStringLiteral("Recursos Livres (Não Vinculados)"));
    for (int uso = 2; uso <= 8; ++uso)
        r.adiciona(QString::number(uso),
                   descricaoSimples("Identificador de uso", QString::number(uso)));
    r.adiciona(QStringLiteral("9"), QStringLiteral("Outras Vinculações"));
    return r;
}

// The follow-up codes (FONRO) from 2023: seven digits, those the MT detail
// rule lists for the exercise. The court names them, but for "0000000", in
// words we do not hold.
LinhasMontadas acompanhamentos(int exercicio)
{
    LinhasMontadas r;
    for (regras::Valor v : regras::listaFonro(QStringLiteral("MT"), exercicio)->valores()) {
        const QString codigo = QString::number(v).rightJustified(7, QLatin1Char('0'));
        r.adiciona(codigo, v == 0 ? QStringLiteral("Sem código de acompanhamento")
                                  : descricaoSimples("Código de acompanhamento", codigo));
    }
    return r;
}

struct Bloco
{
    int desde, ate;
    const char *sondas[2]; // the block writes unless each returns a row
};

const Bloco kBlocos2023[] = {
    {2023,
     2023,
     {"SELECT * FROM FONCODIGO WHERE FONCODIGO = '502'  AND UPPER(FONCODIGODESC) LIKE "
      "'RECURSOS N%'",
      "SELECT * FROM FONCODIGO WHERE FONCODIGO = '501'  AND UPPER(FONCODIGODESC) LIKE 'OUTROS "
      "RECURSOS N%'"}},
    {2024, 9999, {"SELECT * FROM FONCODIGO WHERE FONCODIGO = '720' ", nullptr}},
};

bool marcado(Execucao &e, const Bloco &b)
{
    for (const char *sql : b.sondas)
        if (sql && e.linhas(QString::fromUtf8(sql)) == 0)
            return false;
    return true;
}

void escreve(Execucao &e, const Bloco &b, int exercicio)
{
    PassoFechadoAoFim guarda(e);
    if (marcado(e, b))
        return;
    e.fechaPasso();
    e.passo(QStringLiteral("SELECT * FROM FONINDUSO"), {});
    e.grava(Gravador::GravaFoninduso, usos2023().linhas());
    e.passo(QStringLiteral("SELECT * FROM FONGRUPO"), {});
    e.grava(Gravador::GravaFongrupo, kGruposPorExercicio);
    e.passo(QStringLiteral("SELECT * FROM FONCODIGO"), {});
    e.grava(Gravador::GravaFoncodigo,
            codigosSTN(exercicio, "", nullptr,
                       {{"500", "Recursos não Vinculados de Impostos"},
                        // The marker of 2023 reads this text.
                        {"502", "Recursos não Vinculados da Compensação de Impostos"}})
                .linhas());
    e.passo(QStringLiteral("SELECT * FROM FONRO"), {});
    e.grava(Gravador::GravaFonro, acompanhamentos(exercicio).linhas());
}

void corpo(Execucao &e)
{
    const int exercicio = e.exercicio();
    // The old catalogue before 2019 is not included: its 43 details are
    // given only by count and ends, and an empty FONRO table is its marker,
    // so it would delete the unused codes on every call. Nor are 2019 and
    // 2020: the court's lists and the blocks disagree, and their markers are
    // among the rows. 2019 writes 42 source codes ("00" to "84") where the MT
    // code rule lists 43 (to "94"); its 43 details, the marker among them,
    // agree with the MT detail rule, but the block could not complete
    // without its codes. 2020 writes 46 codes and 49 details where the rules
    // list 50 and 55. There is no block for 2021 and 2022.
    if (exercicio < 2023)
        return;
    for (const Bloco &b : kBlocos2023)
        if (exercicio >= b.desde && exercicio <= b.ate) {
            e.bloco([&] { escreve(e, b, exercicio); });
            return;
        }
}

} // namespace

void secaoMT(Execucao &e)
{
    e.secaoComTratamento(QString::fromUtf8(kTextoFalha), [&e] { corpo(e); });
}

} // namespace catalogo
