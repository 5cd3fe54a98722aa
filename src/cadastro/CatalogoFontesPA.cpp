#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"
#include "CatalogoFontesListas.h"
#include "RegrasFonte.h"

#include <algorithm>

// PA: the source details (FONRO) of the state court's ECONTAS. The rows are
// the codes the PA detail rule lists, so the rule's tables serve both: in
// 2018 a first digit and source, from 2020 the use digit, the source and four
// detail digits. The court names them in words we do not hold, but for a
// few: plain descriptions.
namespace catalogo {

using namespace listas;

namespace {

using regras::Valor;

const char *const kTextoFalha =
    "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o ECONTAS ! ";

QString descricao(Valor codigo)
{
    return descricaoSimples("Detalhamento", QString::number(codigo));
}

const regras::Conjunto &lista(int exercicio)
{
    return *regras::listaFonro(QStringLiteral("PA"), exercicio);
}

// 2018: the 43 codes of the current exercise ("1001" to "1990"), then for
// each the code of the previous exercises: "2", its source and the year of
// origin 2017. Those of sources "970", "980" and "990" are written as well,
// though the rule lists these sources under "1" only. Its probe counts every
// FONRO row: it writes into an empty table only.
LinhasMontadas linhas2018()
{
    std::vector<Valor> correntes = lista(2018).valores();
    std::erase_if(correntes, [](Valor c) { return c / 1000 != 1; });
    auto texto = [](Valor c) {
        return c == 1001 ? QStringLiteral("Recursos Ordinários") : descricao(c);
    };
    LinhasMontadas r;
    for (Valor c : correntes)
        r.adiciona(QString::number(c), texto(c));
    for (Valor c : correntes)
        r.adiciona(QStringLiteral("2%1%2").arg(c % 1000, 3, 10, QLatin1Char('0')).arg(2017),
                   texto(c) + QStringLiteral(" - Exerc.Ant."));
    return r;
}

LinhasMontadas linhas(const std::vector<Valor> &codigos)
{
    LinhasMontadas r;
    for (Valor c : codigos)
        r.adiciona(QString::number(c), descricao(c));
    return r;
}

// 2020: the rule's 150 codes ascending, but the six of source 111 with a
// national complement ("11111111" to "11113120") come last, followed by the
// marker.
LinhasMontadas linhas2020()
{
    std::vector<Valor> codigos = lista(2020).valores();
    std::stable_partition(codigos.begin(), codigos.end(), [](Valor c) { return c % 10000 < 1000; });
    LinhasMontadas r = linhas(codigos);
    r.adiciona(QStringLiteral("99999999"), QStringLiteral("Inválido!"));
    return r;
}

// From 2022 ascending: the current exercise's codes (first digit "1"), then
// those of previous exercises ("2").
LinhasMontadas linhas2022()
{
    return linhas(lista(2022).valores());
}

// The 2023 table serves every later exercise.
LinhasMontadas linhas2023()
{
    return linhas(lista(2023).valores());
}

struct Bloco
{
    int desde, ate;
    const char *sonda; // a count probe: the block runs when it reads 0
    LinhasMontadas (*linhas)();
    const char *mensagem; // shown once the rows are written (nullptr: none)
};

// 2021 is not included: the court's table holds 185 rows, while the code
// list we hold for that exercise has 186, so we cannot tell which one the
// table leaves out.
const Bloco kBlocos[] = {
    {2018, 2018, "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO ", linhas2018,
     "TABELA DE FONTE DE RECURSO FOI ATUALIZADA DE ACORDO COM O ECONTAS!"},
    {2020, 2020, "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 99999999",
     linhas2020, nullptr},
    {2022, 2022, "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 28990000",
     linhas2022, nullptr},
    {2023, 9999, "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 25000000",
     linhas2023, nullptr},
};

// Answers whether the rows were written.
bool escreve(Execucao &e, const Bloco &b)
{
    if (e.contagem(QString::fromLatin1(b.sonda), QStringLiteral("Q")) != 0)
        return false;
    const LinhasMontadas r = b.linhas();
    passoTabela(e, QStringLiteral("select * from FONRO"), QString(), Gravador::GravaFonro,
                r.linhas());
    return true;
}

} // namespace

void secaoPA(Execucao &e)
{
    e.secaoComTratamento(textoFalha(QString::fromUtf8(kTextoFalha)), [&e] {
        const int exercicio = e.exercicio();
        for (const Bloco &b : kBlocos)
            if (exercicio >= b.desde && exercicio <= b.ate) {
                bool escrito = false;
                e.bloco([&] { escrito = escreve(e, b); });
                if (escrito && b.mensagem)
                    e.informa(QString::fromUtf8(b.mensagem));
                return;
            }
    });
}

} // namespace catalogo
