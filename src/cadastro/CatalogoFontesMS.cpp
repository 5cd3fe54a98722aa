#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"
#include "RegrasFonte.h"

// MS: the source and destination tables that the state's SICOM publishes.
// From 2023 the groups are the STN groups and the codes four-digit
// follow-up codes; 2019 to 2022 are written part by part, each part with a
// probe of its own.
namespace catalogo {

using namespace listas;

namespace {

const char *const kTextoFalha =
    "Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO "
    "DE RECURSOS de acordo com a tabela disponibilizada pelo SICOM.\rErro: ";

// --- from 2023 ----------------------------------------------------------------

struct Acompanhamento
{
    const char *codigo;
    int ate; // last exercise that has it
};

// Follow-up codes in writing order, "0000" last. The national complements
// carry their national texts.
const Acompanhamento kAcompanhamentos[] = {
    {"1001", 9999}, {"1002", 9999}, {"1070", 9999}, {"1111", 9999}, {"1121", 9999}, {"2111", 9999},
    {"2121", 9999}, {"3110", 9999}, {"3120", 9999}, {"3210", 9999}, {"3220", 9999}, {"7336", 9999},
    {"7339", 9999}, {"7350", 2023}, {"7400", 9999}, {"7407", 9999}, {"0000", 9999},
};

const char *const kSemAcompanhamento = "Sem código de acompanhamento";

LinhasMontadas acompanhamentos(int exercicio)
{
    const std::vector<CodigoNome> nacionais = complementosSTN(exercicio);
    LinhasMontadas r;
    for (const Acompanhamento &a : kAcompanhamentos) {
        if (exercicio > a.ate)
            continue;
        const QString codigo = QString::fromLatin1(a.codigo);
        QString nome = codigo == QLatin1String("0000")
                           ? QString::fromUtf8(kSemAcompanhamento)
                           : descricaoSimples("Código de acompanhamento", codigo);
        for (const CodigoNome &n : nacionais)
            if (n.codigo == codigo)
                nome = n.nome;
        r.adiciona(codigo, QStringLiteral("P"), nome, QStringLiteral("S"));
    }
    return r;
}

void bloco2023(Execucao &e, int exercicio)
{
    PassoFechadoAoFim guarda(e);
    e.fechaPasso();
    const QString sonda =
        exercicio >= 2024 ? QStringLiteral("SELECT fongrupo FROM fonGrupo WHERE fonGrupo = '720'")
                          : QStringLiteral("SELECT fongrupo FROM fonGrupo WHERE fonGrupo = '605'");
    if (e.existeLinha(sonda))
        return;
    e.passo(QStringLiteral("select * from foninduso "), {});
    e.grava(Gravador::GravaFoninduso, listas::kUsos);
    e.passo(QStringLiteral("select * from fongrupo "), {});
    e.grava(Gravador::GravaFongrupo, gruposSTNComoGrupos(exercicio).linhas());
    e.passo(QStringLiteral("select * from foncodigo "), {});
    e.grava(Gravador::GravaFoncodigo, acompanhamentos(exercicio).linhas());
}

// --- 2019 to 2022 -------------------------------------------------------------

const Linha kGrupos[] = {
    {"1", "", "Recursos do Tesouro - Exercício Corrente"},
    {"2", "", "Recursos do Tesouro - Exercícios Anteriores"},
};

// FONCODIGO rows of sub-parts b to e: TIPO "P", VINCULADO "S" for "59" and
// "62" (b) and for "18" and "19" (c and e), blank for the others.
LinhasMontadas foncodigos(const Rol &rol)
{
    LinhasMontadas r;
    for (const Rol::Chave &k : rol.chaves()) {
        const bool vinculado =
            k.codigo == "18" || k.codigo == "19" || k.codigo == "59" || k.codigo == "62";
        r.adiciona(QString::fromLatin1(k.codigo), QStringLiteral("P"), QString::fromUtf8(k.texto),
                   vinculado ? QStringLiteral("S") : QString());
    }
    return r;
}

// Sub-part b (2022): five source codes that the MS code rule accepts from
// 2021. The court names them in words we do not hold: plain descriptions.
// Its probe looks for "AGS" in the text of "59", which a plain text never
// holds: unless a stored text of "59" holds it, the sub-part runs again on
// every call, where a stored text stays and TIPO and VINCULADO are set again
// to the same values.
const char *const kCodigos2022[] = {"59", "62", "63", "64", "66"};

// Sub-part c (every exercise): the source codes the MS code rule lists for
// 2019, "00" to "94". The court names them, but for "00" and for "54", the
// marker, in words we do not hold. The marker's text is looked for in
// capitals, and written so: the probe then finds it whatever the
// database's upper-casing makes of accented letters.
Rol codigos2019()
{
    Rol r = rolDaLista(*regras::listaCodigo(QStringLiteral("MS"), 2019), 2, textoCodigo);
    r.texto("00", "Recursos Ordinários")
        .texto("54", "TRANSFERÊNCIAS FUNDO A FUNDO DE RECURSOS DO SUS PROVENIENTES DOS GOVERNOS "
                     "MUNICIPAIS");
    return r;
}

// Sub-part d (2020).
const char *const kCodigos2020[] = {"07", "65", "75", "76", "88", "68"};

// Sub-part e (2021); "18" is its marker.
Rol codigos2021()
{
    static const char *const codigos[] = {"18", "19", "47", "48", "52", "53"};
    Rol r(codigos, textoCodigo);
    r.texto("18", "Transferências do FUNDEB - Impostos 70%");
    return r;
}

// Sub-part g (2020): group and name only.
const char *const kAplicacoes2020[] = {
    "002", "083", "084", "085", "086", "087", "111", "121", "211", "212", "310", "311",
    "312", "515", "331", "332", "333", "334", "335", "336", "337", "338", "339",
};

// Sub-part h (2021 and 2022): the application groups the MS group rule lists
// from 2021, "000" last; "036" is its marker. The court names the others in
// words we do not hold.
Rol aplicacoes2021()
{
    Rol r = rolDaLista(*regras::listaVingrupo(QStringLiteral("MS"), 2021), 3, textoAplicacao);
    r.ultima("000").texto("036", "Remuneração de Depósit Banc - FUNDEB 70%");
    return r;
}

void bloco2019(Execucao &e, int exercicio)
{
    PassoFechadoAoFim guarda(e);
    e.fechaPasso();

    // a
    if (e.linhas(QStringLiteral("SELECT 1 FROM FONGRUPO WHERE FONGRUPO IN (1, 2)")) == 0) {
        e.passo(QStringLiteral("SELECT * FROM FONGRUPO"), {});
        e.grava(Gravador::GravaFongrupo, kGrupos);
    }

    e.passo(QStringLiteral("SELECT * FROM FONCODIGO"), {});
    if (exercicio == 2022 &&
        e.linhas(QStringLiteral("SELECT 1 FROM FONCODIGO WHERE (FONCODIGO = '59') and "
                                "upper(FONCODIGODESC) LIKE '%AGS%' ")) == 0)
        e.grava(Gravador::GravaFoncodigo, foncodigos(Rol(kCodigos2022, textoCodigo)).linhas());
    if (e.linhas(QStringLiteral(
            "SELECT 1 FROM FONCODIGO WHERE  FONCODIGO = '54' AND  UPPER(FONCODIGODESC) = "
            "'TRANSFERÊNCIAS FUNDO A FUNDO DE RECURSOS DO SUS PROVENIENTES DOS GOVERNOS "
            "MUNICIPAIS'")) == 0)
        e.grava(Gravador::GravaFoncodigo, foncodigos(codigos2019()).linhas());
    if (exercicio == 2020 &&
        e.linhas(QStringLiteral("SELECT 1 FROM FONCODIGO WHERE FONCODIGO IN ('07', '65', '68')")) <
            3)
        e.grava(Gravador::GravaFoncodigo, foncodigos(Rol(kCodigos2020, textoCodigo)).linhas());
    if (exercicio == 2021 &&
        e.linhas(QStringLiteral("SELECT 1 FROM FONCODIGO WHERE (FONCODIGO = '18') AND "
                                "(FONCODIGODESC = 'Transferências do FUNDEB - Impostos 70%') ")) ==
            0)
        e.grava(Gravador::GravaFoncodigo, foncodigos(codigos2021()).linhas());

    e.passo(QStringLiteral("SELECT * FROM VINGRUPO"), {});
    // f (2019 and 2020) is not included: it writes 46 groups ("002" to
    // "515", then "000") where the MS group rule lists 49 for 2019.
    if (exercicio == 2020 &&
        e.linhas(QStringLiteral(
            "SELECT 1 FROM VINGRUPO WHERE  VINGRUPO IN ('083', '084', '085', '086', '087', "
            "'111', '121', '211', '212', '310', '311', '312', '331', '332', '333', '334', '335', "
            "'336', '337', '338', '339') ")) < 21)
        e.grava(Gravador::GravaVinculo,
                Rol(kAplicacoes2020, textoAplicacao).linhas(Gravador::GravaVinculo));
    if ((exercicio == 2021 || exercicio == 2022) &&
        e.linhas(QStringLiteral("SELECT 1 FROM VINGRUPO WHERE (VINGRUPO = '036') AND "
                                "(VINGRUPONOME = 'Remuneração de Depósit Banc - FUNDEB 70%') ")) ==
            0)
        e.grava(Gravador::GravaVinculo, aplicacoes2021().linhas(Gravador::GravaVinculo));
}

void corpo(Execucao &e)
{
    const int exercicio = e.exercicio();
    if (exercicio >= 2023)
        e.bloco([&] { bloco2023(e, exercicio); });
    else if (exercicio >= 2019)
        e.bloco([&] { bloco2019(e, exercicio); });
}

} // namespace

void secaoMS(Execucao &e)
{
    e.secaoComTratamento(QString::fromUtf8(kTextoFalha), [&e] { corpo(e); });
}

} // namespace catalogo
