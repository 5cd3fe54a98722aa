#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"

// MS: the source and destination tables that the state's SICOM publishes.
// From 2023 the groups are the STN groups and the codes four-digit
// follow-up codes; 2019 to 2022 are written part by part, each part with a
// probe of its own.
namespace catalogo {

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

// Sub-part d (2020).
const Linha kCodigos2020[] = {
    {"07", "P", "Fonte de recursos 07", ""}, {"65", "P", "Fonte de recursos 65", ""},
    {"75", "P", "Fonte de recursos 75", ""}, {"76", "P", "Fonte de recursos 76", ""},
    {"88", "P", "Fonte de recursos 88", ""}, {"68", "P", "Fonte de recursos 68", ""},
};

// Sub-part e (2021); "18" is its marker.
const Linha kCodigos2021[] = {
    {"18", "P", "Transferências do FUNDEB - Impostos 70%", "S"},
    {"19", "P", "Fonte de recursos 19", "S"},
    {"47", "P", "Fonte de recursos 47", ""},
    {"48", "P", "Fonte de recursos 48", ""},
    {"52", "P", "Fonte de recursos 52", ""},
    {"53", "P", "Fonte de recursos 53", ""},
};

// Sub-part g (2020): group and name only.
const Linha kAplicacoes2020[] = {
    {"002", "Grupo de aplicação 002"}, {"083", "Grupo de aplicação 083"},
    {"084", "Grupo de aplicação 084"}, {"085", "Grupo de aplicação 085"},
    {"086", "Grupo de aplicação 086"}, {"087", "Grupo de aplicação 087"},
    {"111", "Grupo de aplicação 111"}, {"121", "Grupo de aplicação 121"},
    {"211", "Grupo de aplicação 211"}, {"212", "Grupo de aplicação 212"},
    {"310", "Grupo de aplicação 310"}, {"311", "Grupo de aplicação 311"},
    {"312", "Grupo de aplicação 312"}, {"515", "Grupo de aplicação 515"},
    {"331", "Grupo de aplicação 331"}, {"332", "Grupo de aplicação 332"},
    {"333", "Grupo de aplicação 333"}, {"334", "Grupo de aplicação 334"},
    {"335", "Grupo de aplicação 335"}, {"336", "Grupo de aplicação 336"},
    {"337", "Grupo de aplicação 337"}, {"338", "Grupo de aplicação 338"},
    {"339", "Grupo de aplicação 339"},
};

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
    // b (2022, "59", "62", "63", "64", "66") is not included: the texts of
    // its codes are not known here, and its marker is the text of "59".
    // c (56 codes from "00" to "94") is not included: only its count and
    // ends are known.
    if (exercicio == 2020 &&
        e.linhas(QStringLiteral("SELECT 1 FROM FONCODIGO WHERE FONCODIGO IN ('07', '65', '68')")) <
            3)
        e.grava(Gravador::GravaFoncodigo, kCodigos2020);
    if (exercicio == 2021 &&
        e.linhas(QStringLiteral("SELECT 1 FROM FONCODIGO WHERE (FONCODIGO = '18') AND "
                                "(FONCODIGODESC = 'Transferências do FUNDEB - Impostos 70%') ")) ==
            0)
        e.grava(Gravador::GravaFoncodigo, kCodigos2021);

    e.passo(QStringLiteral("SELECT * FROM VINGRUPO"), {});
    // f (2019 and 2020, 46 groups) and h (2021 and 2022, 65 groups) are not
    // included: only their counts and ends are known.
    if (exercicio == 2020 &&
        e.linhas(QStringLiteral(
            "SELECT 1 FROM VINGRUPO WHERE  VINGRUPO IN ('083', '084', '085', '086', '087', "
            "'111', '121', '211', '212', '310', '311', '312', '331', '332', '333', '334', '335', "
            "'336', '337', '338', '339') ")) < 21)
        e.grava(Gravador::GravaVinculo, kAplicacoes2020);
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
