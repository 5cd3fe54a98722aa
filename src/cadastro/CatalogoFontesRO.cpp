/*
 * Refreshes the four tables FONINDUSO, FONGRUPO, FONCODIGO and FONRO for RO from 2022 on; earlier
 * exercises match no block. secaoRO finds the row of kBlocos whose range holds the exercise and
 * passes it to escreve. That function reads the block's probe, deletes stored codes that no listed
 * table refers to, then writes the rows table by table. What differs between years sits in
 * kBlocos, apart from the source codes and details, which are built from the exercise itself.
 */
#include "CatalogoFontes.h"
#include "CatalogoFontesComum.h"

// RO: the funding-source tables of the state court's SIGAP. From 2022 the
// source codes are the STN groups and the details the national complements.
namespace catalogo {

namespace {

const char *const kTextoFalha = "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO "
                                "e CODIGO DE APLICAÇÃO de acordo com o SIGAP! ";

// Code-table clean-ups. 2022: the eight referencing tables of MG's; FONRO:
// DESCON_DETALHE, RECORC, DESORC, CADCONV_DETALHE.
const char *const kLimpezaFonro2022 =
    "DELETE FROM FONRO WHERE FONRO NOT IN (SELECT FONRO FROM DESCON_DETALHE)            AND FONRO "
    "NOT IN (SELECT FONRO FROM RECORC)            AND FONRO NOT IN (SELECT FONRO FROM DESORC)     "
    "       AND FONRO NOT IN (SELECT FONRO FROM CADCONV_DETALHE)";

// From 2023 CADCONV_DETALHE joins the list; FONRO: DESCON_DETALHE,
// CADCONV_DETALHE, RECDIS, DESDIS, RECORC, DESORC.
const char *const kLimpeza2023[] = {
    " DELETE FROM FONINDUSO WHERE  FONINDUSO NOT IN (SELECT FONINDUSO FROM PPA_ACOES)  AND "
    "FONINDUSO NOT IN (SELECT FONINDUSO FROM DESCON)  AND FONINDUSO NOT IN (SELECT FONINDUSO FROM "
    "DESCON_DETALHE)  AND FONINDUSO NOT IN (SELECT FONINDUSO FROM CADCONV_DETALHE)  AND FONINDUSO "
    "NOT IN (SELECT FONINDUSO FROM DESDIS)  AND FONINDUSO NOT IN (SELECT FONINDUSO FROM DESORC)  "
    "AND FONINDUSO NOT IN (SELECT FONINDUSO FROM EXTRA)  AND FONINDUSO NOT IN (SELECT FONINDUSO "
    "FROM RECDIS)  AND FONINDUSO NOT IN (SELECT FONINDUSO FROM RECORC) ",
    " DELETE FROM FONGRUPO WHERE  FONGRUPO NOT IN (SELECT FONGRUPO FROM PPA_ACOES)  AND FONGRUPO "
    "NOT IN (SELECT FONGRUPO FROM DESCON)  AND FONGRUPO NOT IN (SELECT FONGRUPO FROM "
    "DESCON_DETALHE)  AND FONGRUPO NOT IN (SELECT FONGRUPO FROM CADCONV_DETALHE)  AND FONGRUPO NOT "
    "IN (SELECT FONGRUPO FROM DESDIS)  AND FONGRUPO NOT IN (SELECT FONGRUPO FROM DESORC)  AND "
    "FONGRUPO NOT IN (SELECT FONGRUPO FROM EXTRA)  AND FONGRUPO NOT IN (SELECT FONGRUPO FROM "
    "RECDIS)  AND FONGRUPO NOT IN (SELECT FONGRUPO FROM RECORC)",
    " DELETE FROM FONCODIGO WHERE  FONCODIGO NOT IN (SELECT FONCODIGO FROM PPA_ACOES)  AND "
    "FONCODIGO NOT IN (SELECT FONCODIGO FROM DESCON)  AND FONCODIGO NOT IN (SELECT FONCODIGO FROM "
    "DESCON_DETALHE)  AND FONCODIGO NOT IN (SELECT FONCODIGO FROM CADCONV_DETALHE)  AND FONCODIGO "
    "NOT IN (SELECT FONCODIGO FROM DESDIS)  AND FONCODIGO NOT IN (SELECT FONCODIGO FROM DESORC)  "
    "AND FONCODIGO NOT IN (SELECT FONCODIGO FROM EXTRA)  AND FONCODIGO NOT IN (SELECT FONCODIGO "
    "FROM RECDIS)  AND FONCODIGO NOT IN (SELECT FONCODIGO FROM RECORC)",
    " DELETE FROM FONRO WHERE  FONRO NOT IN (SELECT FONRO FROM DESCON_DETALHE)  AND FONRO NOT IN "
    "(SELECT FONRO FROM CADCONV_DETALHE)  AND FONRO NOT IN (SELECT FONRO FROM RECDIS)  AND FONRO "
    "NOT IN (SELECT FONRO FROM DESDIS)  AND FONRO NOT IN (SELECT FONRO FROM RECORC)  AND FONRO NOT "
    "IN (SELECT FONRO FROM DESORC) ",
};

// The counterpart kind, 2022 and 2023. Only the two ends have their text
// here; the others are described by their code.
const Linha kUsos2022[] = {
    {"0", "Recursos não destinados à contrapartida"},
    {"1", TEXTO_SIMPLES "Identificador de uso 1"},
    {"2", TEXTO_SIMPLES "Identificador de uso 2"},
    {"3", TEXTO_SIMPLES "Identificador de uso 3"},
    {"4", TEXTO_SIMPLES "Identificador de uso 4"},
    {"5", TEXTO_SIMPLES "Identificador de uso 5"},
    {"6", "Contrapartida de convênios"},
};

// From 2024: the share of the resource.
const Linha kUsos2024[] = {
    {"0", "Recursos não vinculados"},
    {"15", "Saúde - 15%"},
    {"25", "Educação - 25%"},
    {"30", "Transferências do FUNDEB - 30%"},
    {"70", "Transferências do FUNDEB - 70%"},
};

// The "0000" row handed to detalhamentosSTN together with the exercise.
const Linha kSemDetalhamento = {"0000", "Sem Detalhamento"};

// Added from 2024 on top of the national complements, with plain descriptions.
const char *const kDetalhes2024[] = {"7001", "7002", "7003", "7004", "7005", "7006"};

// The clean-ups of a block, in the order they run.
std::vector<QString> limpeza2022()
{
    return {limpezaOitoTabelas("FONINDUSO", "WHERE"), limpezaOitoTabelas("FONGRUPO", "WHERE"),
            limpezaOitoTabelas("FONCODIGO", "WHERE"), QString::fromUtf8(kLimpezaFonro2022)};
}

// Serves 2023 and later. A code stays if at least one listed table uses it: a FONINDUSO value
// found only in EXTRA is kept. A new table that stores these codes must be added to the lists, or
// its codes may be deleted. In SQL a NULL returned by a subquery keeps NOT IN from being true, so
// that statement then deletes nothing.
std::vector<QString> limpeza2023()
{
    std::vector<QString> r;
    for (const char *sql : kLimpeza2023)
        r.push_back(QString::fromUtf8(sql));
    return r;
}

// One range of exercises with what is particular to it. Ranges must not overlap: secaoRO does not
// stop at the first match and would run both blocks.
struct Bloco
{
    // Both ends are included.
    int desde, ate;
    // The count must be named Ocorrencias, the column escreve reads; the block runs when it is 0.
    const char *sonda;
    // A function rather than a list, so the statements are built only after the probe lets the
    // block run.
    std::vector<QString> (*limpeza)();
    // A view that owns nothing: it must point at arrays that live as long as kBlocos, as the
    // static ones above do.
    std::span<const Linha> usos;
    // FONCODIGO codes with VINCULADO "N", blank-separated; all of them when null.
    const char *naoVinculados;
};

// "704" shows how the last field works: not linked from 2024, absent from the list of 2023, and
// covered in 2022 by the null that stands for all codes.
const Bloco kBlocos[] = {
    {2024, 9999, "SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '722';", limpeza2023,
     kUsos2024, "500 501 502 704"},
    {2023, 2023, "SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '721';", limpeza2023,
     kUsos2022, "500 501 502"},
    {2022, 2022, "SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '604';", limpeza2022,
     kUsos2022, nullptr},
};

LinhasMontadas detalhamentos(int exercicio)
{
    LinhasMontadas r = detalhamentosSTN(exercicio, kSemDetalhamento);
    if (exercicio >= 2024)
        for (const char *c : kDetalhes2024)
            r.adiciona(QString::fromLatin1(c), descricaoSimples("Detalhamento", c));
    return r;
}

void escreve(Execucao &e, const Bloco &b, int exercicio)
{
    // The markers of 2023 and 2024 are codes no block writes: those two
    // blocks run, clean-up included, on every call.
    if (e.contagem(QString::fromUtf8(b.sonda), QStringLiteral("Ocorrencias")) != 0)
        return;
    // Must come before the writing: a new code is not yet used by any movement, so a later
    // clean-up would delete it again.
    for (const QString &sql : b.limpeza())
        e.executa(sql);
    // Each select is paired with the Gravador of the same table; keep the two calls together and
    // in this order.
    e.passo(QStringLiteral("select * from foninduso"), {});
    e.grava(Gravador::GravaFoninduso, b.usos);
    e.passo(QStringLiteral("select * from fongrupo"), {});
    e.grava(Gravador::GravaFongrupo, kGruposPorExercicio);
    e.passo(QStringLiteral("select * from foncodigo"), {});
    // The STN groups go into FONCODIGO, not FONGRUPO, which is why the probes look for their
    // markers there.
    e.grava(Gravador::GravaFoncodigo, codigosSTN(exercicio, "", b.naoVinculados).linhas());
    e.passo(QStringLiteral("select * from FONRO"), {});
    e.grava(Gravador::GravaFonro, detalhamentos(exercicio).linhas());
}

} // namespace

void secaoRO(Execucao &e)
{
    e.secaoComTratamento(textoFalha(QString::fromUtf8(kTextoFalha)), [&e] {
        const int exercicio = e.exercicio();
        for (const Bloco &b : kBlocos)
            if (exercicio >= b.desde && exercicio <= b.ate)
                e.bloco([&] { escreve(e, b, exercicio); });
    });
}

} // namespace catalogo
