#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"
#include "NomesFontesSTN.h"
#include "RegrasFonte.h"

// MA: the source table of the state court (TCE-MA). From 2022 the groups
// are the STN groups.
namespace catalogo {

namespace {

const char *const kTextoFalha =
    "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela do "
    "TCE-MA em conformidade com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!";

struct Bloco
{
    int desde, ate;
    const char *sonda;
};

const Bloco kBlocos[] = {
    {2022, 2022,
     "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='717' AND "
     "UPPER(FONGRUPODESC) like '%FINANCEIRA%' "},
    {2023, 2023, "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='605' "},
    {2024, 9999, "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='721' "},
};

// The groups of 2022 are those the MA group rule lists (the national ones
// without "711", with "719"), named as the national catalogue of 2022 names
// them, but for "500", which the court names itself, and "717", the marker,
// whose text is looked for: the name the STN publishes for it.
LinhasMontadas grupos2022()
{
    const QByteArray marcador = NomesFontesSTN::nome(QStringLiteral("717")).toUtf8();
    const std::vector<CodigoNome> nacionais = gruposSTN(
        2022, {{"500", "Recursos não vinculados de Impostos"}, {"717", marcador.constData()}});
    LinhasMontadas r;
    for (regras::Valor v : regras::listaGrupo(QStringLiteral("MA"), 2022)->valores()) {
        const QString codigo = QString::number(v);
        QString nome = descricaoSimples("Fonte de recursos", codigo);
        for (const CodigoNome &n : nacionais)
            if (n.codigo == codigo)
                nome = n.nome;
        r.adiciona(codigo, {}, nome);
    }
    return r;
}

void escreve(Execucao &e, const Bloco &b, int exercicio)
{
    if (e.contagem(QString::fromUtf8(b.sonda), QStringLiteral("Q")) != 0)
        return;
    const LinhasMontadas grupos = exercicio == 2022 ? grupos2022() : gruposSTNComoGrupos(exercicio);
    e.passo(QStringLiteral("select * from foninduso"), {});
    e.grava(Gravador::GravaFoninduso, listas::kUsosCondicionados);
    e.passo(QStringLiteral("select * from fongrupo"), {});
    e.grava(Gravador::GravaFongrupo, grupos.linhas());
}

void corpo(Execucao &e)
{
    const int exercicio = e.exercicio();
    // 2018 to 2021 are not included: the court's lists and the blocks
    // disagree, and each block's marker is among the rows. 2018 writes 27
    // details ("0" to "57") where the MA detail rule lists 28, 2019 writes 24
    // ("0" to "99") where it lists 23, and 2020 and 2021 write 30 source
    // codes ("00" to "93") where the MA code rule lists 32 (2021's 120
    // details, its marker among them, agree with the rule's list, but the
    // block could not complete without its codes). 2018 would besides
    // realign the bank accounts and delete the unused codes on every call.
    if (exercicio >= 2018 && exercicio <= 2021)
        return;
    for (const Bloco &b : kBlocos)
        if (exercicio >= b.desde && exercicio <= b.ate) {
            e.bloco([&] { escreve(e, b, exercicio); });
            return;
        }
}

} // namespace

void secaoMA(Execucao &e)
{
    e.secaoComTratamento(textoFalha(QString::fromUtf8(kTextoFalha)), [&e] { corpo(e); });
}

} // namespace catalogo
