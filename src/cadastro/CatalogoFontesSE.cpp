#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"
#include "RegrasFonte.h"

// SE: the court's detail codes (FONRO) of 2020 and later: the use digit, a
// three-digit source and four detail digits. They are the codes the SE
// detail rule accepts in the exercise, so the rule's tables serve both;
// ascending they run through the source-and-detail pairs under "1", then the
// same pairs under "2" (and "9" from 2022), as the court lists them: 194 in
// 2020 and 2021, 297 in 2022, 333 from 2023. The court names them in words
// we do not hold: plain descriptions.
namespace catalogo {

using namespace listas;

namespace {

struct Bloco
{
    int desde, ate;
    const char *sonda; // nullptr: rewritten on every call
    const char *tabela;
};

// Tried in this order; the first that holds is the only one to run.
const Bloco kBlocos[] = {
    {2023, 9999, "select first 1 fonro from fonro where fonro = '16593220' ",
     "select * from fonro "},
    {2022, 2022, nullptr, "select * from fonro"},
    {2020, 2021, nullptr, "select * from fonro"},
};

LinhasMontadas detalhamentos(int exercicio)
{
    LinhasMontadas r;
    for (regras::Valor v : regras::listaFonro(QStringLiteral("SE"), exercicio)->valores()) {
        const QString codigo = QString::number(v);
        r.adiciona(codigo, descricaoSimples("Detalhamento", codigo));
    }
    return r;
}

void escreve(Execucao &e, const Bloco &b, int exercicio)
{
    const LinhasMontadas linhas = detalhamentos(exercicio);
    if (b.sonda)
        passoSondado(e, QString::fromLatin1(b.sonda), QString::fromLatin1(b.tabela), QString(),
                     Gravador::GravaFonro, linhas.linhas());
    else
        passoTabela(e, QString::fromLatin1(b.tabela), QString(), Gravador::GravaFonro,
                    linhas.linhas());
}

} // namespace

void secaoSE(Execucao &e)
{
    const int exercicio = e.exercicio();
    e.secaoComTratamento(textoFalhaCorte("SAGRES", exercicio), [&] {
        for (const Bloco &b : kBlocos)
            if (exercicio >= b.desde && exercicio <= b.ate) {
                e.bloco([&] { escreve(e, b, exercicio); });
                return;
            }
    });
}

} // namespace catalogo
