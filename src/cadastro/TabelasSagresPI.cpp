// Auxiliary tables of SAGRES, the audit court system of Piauí: which source
// groups go with which source complement and with which application-code
// group. Both rules answer by the exercise alone, whatever the state.

#include "ListaCodigos.h"
#include "ValorInteiro.h"
#include "Verificacoes_Cadastro.h"

#include <cstdint>
#include <limits>

namespace {

// Lower bound of the rows that close in 2017, so that however early the exercise is, it still
// finds the oldest table.
constexpr std::int64_t desdeSempre = std::numeric_limits<std::int64_t>::min();
// Keeps a row in force for exercises after the last one listed: 2030 is still judged by the rows
// that start in 2023 or 2024. To change such a row from a later exercise on, close it at the
// exercise before and add a new one, because procura stops at the first match.
constexpr std::int64_t emDiante = std::numeric_limits<std::int64_t>::max();
// A null pointer marks a row without restriction. It is compared as a pointer, and that test must
// come before the text is handed to listaContem.
constexpr const char *qualquerGrupo = nullptr;

// The first exercise and the last one that have a complement table.
constexpr std::int64_t primeiroComplemento = 2020;
// Rows for a later exercise have no effect until this bound is raised too, because
// VALIDA_COMPL_FONTE_SAGRES_PI accepts whatever lies beyond it without looking at the table.
constexpr std::int64_t ultimoComplemento = 2024;

// One row covers an inclusive span of exercises and one or more complements that share the same
// groups, as "1111, 1121" does. When a rule changes within a span, the row is split by exercise:
// 9120 accepts only group 704 in 2023, but 704 and 705 in 2024.
struct LinhaComplemento
{
    std::int64_t de, ate;     // exercises
    const char *complementos; // FONRO
    const char *grupos;       // accepted FONGRUPO; qualquerGrupo: any
    // Shown to the user only and never used to decide, so an edit to grupos needs the matching
    // edit here. Ranges are spelled out for the reader: "600-604" in the row for 7000 appears as
    // five separate numbers. It is not used in rows that accept any group, since those return
    // before a message is built.
    const char *lista;        // what the message names
};

// Complement 9999 goes only with the groups its message names, as every
// other row does.
const LinhaComplemento tabelaComplementos[] = {
    // 2020 and 2021
    {2020, 2021, "0", qualquerGrupo, ""},
    {2020, 2021, "1111, 1121", "1, 90, 410, 930, 940, 990", "001, 090, 410, 930, 940, 990"},
    {2021, 2021, "2100", "214, 215", "214, 215"},
    {2020, 2021, "2111, 2121", "1, 90, 420, 930, 940, 990", "001, 090, 420, 930, 940, 990"},
    {2020, 2021, "3111", "214, 215, 220, 221, 290", "214, 215, 220, 221, 290"},
    {2020, 2021, "3112", "124, 125, 190, 311, 312, 390, 510, 550, 940, 990",
     "124, 125, 190, 311, 312, 390, 510, 550, 940, 990"},
    {2020, 2021, "3120", "124, 125, 190, 214, 215, 220, 221, 290, 311, 312, 390, 510, 940, 990",
     "124, 125, 190, 214, 215, 220, 221, 290, 311, 312, 390, 510, 940, 990"},
    {2020, 2021, "9110", "190", "190"},
    {2020, 2021, "9120", "990", "990"},
    {2020, 2021, "9130", "940", "940"},
    {2020, 2021, "9999", "410, 420", "410,420"},
    // 2022
    {2022, 2022, "0", qualquerGrupo, ""},
    {2022, 2022, "1111, 1121", "500, 501, 749, 755, 756, 799, 800, 899",
     "500, 501, 749, 755, 756, 799, 800, 899"},
    {2022, 2022, "2111, 2121", "500, 501, 749, 755, 756, 799, 801, 899",
     "500, 501, 749, 755, 756, 799, 801, 899"},
    {2022, 2022, "3111", "600-604, 631, 659", "600, 601, 602, 603, 631 ou 659"},
    {2022, 2022, "3112", "569, 570, 599, 660, 665, 669, 700, 706, 749, 799, 899",
     "569, 570, 599, 660, 665, 669, 700, 706, 749, 799 ou 899"},
    {2022, 2022, "3120", "569, 570, 599-604, 631, 659, 660, 665, 669, 700, 749, 799, 899",
     "569, 570, 599, 600, 601, 602, 603, 631, 659,660, 665, 669, 700, 749, 799, 899"},
    {2022, 2022, "9120", "704, 899", "704, 899"},
    {2022, 2022, "9999", "800, 801", "800 e 801"},
    // 2023 and 2024
    {2023, 2024, "0", qualquerGrupo, ""},
    {2023, 2024, "1111, 1121", "500, 501, 749, 755, 756, 799, 800, 899",
     "500, 501, 749, 755, 756, 799, 800, 899"},
    {2023, 2024, "2111, 2121", "500, 501, 749, 755, 756, 799, 801, 899",
     "500, 501, 749, 755, 756, 799, 801, 899"},
    {2023, 2024, "3120", "569, 570, 599-604, 631, 659, 660, 665, 669, 700, 749, 799, 899",
     "569, 570, 599, 600, 601, 602, 603, 604, 631, 659,660, 665, 669, 700, 749, 799, 899"},
    {2023, 2024, "3220", "571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 749, 799, 899",
     "571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 749, 799, 899"},
    {2023, 2024, "7000", "600-604, 631, 659", "600, 601, 602, 603, 604, 631, 659"},
    {2023, 2024, "7001", "569, 570, 599, 660, 665, 669, 700, 706, 749, 799, 899",
     "569, 570, 599, 660, 665, 669, 700, 706, 749, 799, 899"},
    {2023, 2024, "7002", "571, 576, 599, 621, 632, 659, 701, 710, 749, 799, 899",
     "571, 576, 599, 621, 632, 659, 701, 710, 749, 799, 899"},
    {2023, 2024, "7003", "661, 665, 669, 701, 710, 749, 799, 899",
     "661, 665, 669, 701, 710, 749, 799, 899"},
    {2023, 2024, "7004", "753", "753"},
    {2023, 2023, "9120", "704", "704"},
    {2024, 2024, "9120", "704, 705", "704, 705"},
    {2023, 2024, "9999", qualquerGrupo, ""},
};

// Plays the same part for application-code groups as qualquerGrupo does for source groups: null,
// and recognised by comparing pointers.
constexpr const char *todosGrupos = nullptr;

// Unlike LinhaComplemento, a row here has a single text that both decides and is quoted in the
// message, so changing it alters the rule and what the user reads at once.
struct LinhaGrupo
{
    std::int64_t de, ate; // exercises
    // Key of the row, written as single codes, ranges or both: "120-124, 130, 140" gives the same
    // answer for seven sources.
    const char *fontes;   // FONGRUPO
    const char *lista;    // its numbers are the accepted VINGRUPO; todosGrupos: any
};

// The spans leave no exercise without rows, so a source missing here is refused, not waved
// through. Sources that join a group later get a row of their own for that exercise: 119 with
// group 240 is accepted in 2021, where the key is "113, 115, 119", but refused in 2020, where it
// is "113, 115".
const LinhaGrupo tabelaGrupos[] = {
    // up to 2017
    {desdeSempre, 2017, "1", "100,120,130,131,200,300,340,400,500"},
    {desdeSempre, 2017, "2, 5", "110"},
    {desdeSempre, 2017, "3", "110,400,410"},
    {desdeSempre, 2017, "4, 6", "100"},
    {desdeSempre, 2017, "7", "100,200,300"},
    {desdeSempre, 2017, "8", "200,210,220,230,240"},
    {desdeSempre, 2017, "9", "230,240,250,260,270,280"},
    {desdeSempre, 2017, "10", "300,310,320,330,340"},
    {desdeSempre, 2017, "11", "500,510,520,530"},
    {desdeSempre, 2017, "901", "100,120,130,131,200,300,340,400,500"},
    {desdeSempre, 2017, "902, 905", "110"},
    {desdeSempre, 2017, "903", "110,400,410"},
    {desdeSempre, 2017, "904, 906", "100"},
    {desdeSempre, 2017, "907", "100,200,300"},
    {desdeSempre, 2017, "908", "200,210,220"},
    {desdeSempre, 2017, "909", "230,240,250,260,270,280"},
    {desdeSempre, 2017, "910", "300,310,320,330,340"},
    {desdeSempre, 2017, "911", "500,510,520,530"},
    // 2018
    {2018, 2018, "1", "100, 120, 135, 140, 150, 160, 170, 200, 215, 220, 300, 315, 340, 345, 400"},
    {2018, 2018, "110, 114", "230, 240, 270 , 280"},
    {2018, 2018, "112", "230, 270"},
    {2018, 2018, "113", "240,280"},
    {2018, 2018, "115-119, 130, 140", "200"},
    {2018, 2018, "120", "210"},
    {2018, 2018, "190", "200, 230, 240"},
    {2018, 2018, "210, 221, 230, 240, 290", "300"},
    {2018, 2018, "220", "310"},
    {2018, 2018, "311, 390", "400"},
    {2018, 2018, "312", "410"},
    {2018, 2018, "410", "135,150,540,550"},
    {2018, 2018, "420", "540,560"},
    {2018, 2018, "910", "100, 200, 300, 340, 400"},
    {2018, 2018, "920", "100,115,400"},
    {2018, 2018, "930", "130, 135, 150, 160, 170, 550, 560"},
    {2018, 2018, "940", "110,115"},
    {2018, 2018, "950, 960", "115,120"},
    {2018, 2018, "970, 980", "000"},
    {2018, 2018, "990", "115,120"},
    // 2019
    {2019, 2019, "1",
     "100, 110, 115, 120, 135, 140, 150, 160, 170, 200, 210, 215, 220, 300, 310, 315, 340, 345, "
     "400"},
    {2019, 2019, "90", "100, 110, 115, 120, 135, 140, 150, 160, 170, 210,  310, 400"},
    {2019, 2019, "110", "215, 220, 230, 240, 270, 280"},
    {2019, 2019, "112", "230, 270"},
    {2019, 2019, "113", "215,220,240,280"},
    {2019, 2019, "114", "215, 220, 230, 240, 270, 280"},
    {2019, 2019, "120-124, 130, 140, 212, 213, 221, 230, 240, 610, 920", "115"},
    {2019, 2019, "125, 220, 312, 510, 520", "110"},
    {2019, 2019, "190, 214, 215, 290, 940", "115,116"},
    {2019, 2019, "311, 390", "116,400"},
    {2019, 2019, "410", "135,150,550"},
    {2019, 2019, "420", "560"},
    {2019, 2019, "430", "540"},
    {2019, 2019, "530", "100,115,120"},
    {2019, 2019, "620, 630, 950", "115,120"},
    {2019, 2019, "910", "100, 200, 215, 220, 300, 315, 340, 345, 400"},
    {2019, 2019, "930", "130, 135, 150, 160, 170, 540, 550, 560"},
    {2019, 2019, "970, 980", "000"},
    {2019, 2019, "990", "115,116,120"},
    // 2020 and 2021
    {2020, 2021, "1",
     "100, 110, 115, 120, 135, 140, 150, 160, 170, 200, 210, 215, 220, 300, 310, 315, 340, 345, "
     "400"},
    {2020, 2021, "90", "100, 110, 115, 120, 135, 140, 150, 160, 170, 210, 310, 400"},
    {2020, 2021, "112", "230, 270"},
    {2020, 2020, "113, 115", "215,220,240,280"},
    {2021, 2021, "113, 115, 119", "215,220,240,280"},
    {2020, 2020, "114", "230, 270"},
    {2021, 2021, "114, 118", "230, 270"},
    {2020, 2020, "116, 117", "215, 220, 230, 240, 270, 280"},
    {2021, 2021, "116, 117, 129", "215, 220, 230, 240, 270, 280"},
    {2020, 2021, "120-124, 130, 140, 190, 212-215, 221, 230, 240, 290, 610, 920, 940, 961, 962",
     "115"},
    {2020, 2021, "125, 220, 312, 510, 520", "110"},
    {2020, 2021, "311, 390", "400"},
    {2020, 2021, "410", "135,150,550"},
    {2020, 2021, "420", "560"},
    {2020, 2021, "430", "540"},
    {2020, 2021, "530", "100,115,120"},
    {2020, 2021, "550", "100"},
    {2020, 2021, "620, 630, 950, 990", "115,120"},
    {2020, 2021, "910", "100, 200, 215, 220, 300, 315, 340, 345, 400"},
    {2020, 2021, "930", "130, 135, 150, 160, 170, 540, 550, 560"},
    {2020, 2021, "971, 972, 979, 980", "000"},
    // 2022
    {2022, 2022, "500", "120, 1501, 200, 215, 220, 300, 315,999"},
    {2022, 2022, "501", "120, 150, 999"},
    {2022, 2022, "540, 541", "215, 220, 230, 999"},
    {2022, 2022, "542", "215, 220, 230 ou 999"},
    {2022, 2022, "543", "215, 220 ou 999"},
    {2022, 2022,
     "544, 550-553, 569-576, 599, 600-604, 621, 622, 631-636, 659-661, 665, 669, 700-711, "
     "715-717, 749, 754, 757, 758, 801, 802",
     "999"},
    {2022, 2022, "718", "200, 215, 220, 999"},
    {2022, 2022, "750-753, 759, 761, 799, 899", "120,999"},
    {2022, 2022, "755, 756, 800", "150,999"},
    {2022, 2022, "860-862, 869, 898", todosGrupos},
    {2022, 2022, "880", "200, 215, 220, 300, 315 ou 999"},
    // 2023, and 2024 onwards
    {2023, emDiante, "500, 502", "120, 150, 200, 215, 220, 300, 315, 999"},
    {2023, emDiante, "501", "120, 150, 999"},
    {2023, emDiante, "540-542", "215, 220, 230, 999"},
    {2023, emDiante, "543", "215, 220, 999"},
    {2023, emDiante,
     "544, 550-553, 569-576, 599, 600-605, 621, 622, 631-636, 659-662, 665, 669, 700-717, 754, "
     "757, 758",
     "999"},
    {2023, emDiante, "718", "200, 215, 220, 999"},
    {2023, 2023, "719, 749", "999"},
    {2024, emDiante, "719-721, 749", "999"},
    {2023, emDiante, "750-753, 759-761, 799, 899", "120, 999"},
    {2023, emDiante, "755, 756, 800", "150, 999"},
    {2023, 2023, "801-804", "999"},
    {2024, emDiante, "801-803", "999"},
    {2023, emDiante, "860-862, 869, 898", todosGrupos},
    {2023, emDiante, "880", "200, 215, 220, 300, 315, 999"},
};

// The first row of the exercise whose key list holds the code.
template <typename Linha, std::size_t N>
const Linha *procura(const Linha (&tabela)[N], std::int64_t exercicio, const char *Linha::*chaves,
                     std::int64_t codigo)
{
    // The member pointer chaves tells which field holds the keys, complementos or fontes, so one
    // search serves both tables. Rows are tried in table order and the first match wins: a second
    // row for the same code and exercise would be ignored, not merged. The returned pointer refers
    // to a table that lives as long as the program.
    for (const Linha &l : tabela) {
        // The exercise is compared first, so the key texts of other exercises are not searched.
        if (exercicio >= l.de && exercicio <= l.ate && cadastro::listaContem(l.*chaves, codigo))
            return &l;
    }
    return nullptr;
}

// The quotes are added here and not in the message template, so that a missing list does not show
// up as an empty pair of quotes.
QString entreAspas(const QString &texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

} // namespace

// Returns true with MSG empty when the pair is accepted, and false with an explanation in MSG when
// it is refused. The exercise comes from the object and is checked before either code is read, so
// outside the table's years FONRO and FONGRUPO are never converted to numbers.
bool TVerificacoesCadastro::VALIDA_COMPL_FONTE_SAGRES_PI(const QString &FONGRUPO,
                                                         const QString &FONRO, QString &MSG)
{
    // Cleared first so that a caller reusing the same string does not find the message of an
    // earlier refusal after an acceptance.
    MSG.clear();
    const std::int64_t exercicio = cadastro::valor(Mexer);
    // No table before 2020 nor after 2024: nothing to refuse.
    if (exercicio < primeiroComplemento || exercicio > ultimoComplemento)
        return true;

    // A blank complement is treated as zero. It then meets the row keyed "0", which every exercise
    // from 2020 to 2024 has and which accepts any group.
    const QString complemento = cadastro::branco(FONRO) ? QStringLiteral("0000") : FONRO;
    const LinhaComplemento *linha =
        procura(tabelaComplementos, exercicio, &LinhaComplemento::complementos,
                cadastro::valorAparado(complemento));
    // The order of the tests matters: the row must exist before its fields are read, and the null
    // marker must be ruled out before listaContem. FONGRUPO is converted only when the row
    // restricts the groups.
    if (linha && (linha->grupos == qualquerGrupo ||
                  cadastro::listaContem(linha->grupos, cadastro::valorAparado(FONGRUPO))))
        return true;

    // Reached when the row does not list the group or when there is no row at all. For 2023,
    // complement 9120 with group 705 ends here and the message names "704".
    const QString lista = linha ? QString::fromUtf8(linha->lista) : QString();
    // A complement the table does not know names no source.
    MSG = QStringLiteral("Conforme tabela auxiliar do SAGRES as possíveis combinações corretas "
                         "para o complemento de fonte \"%1\" seriam apenas as Fontes %2")
              .arg(complemento, lista.isEmpty() ? QString() : entreAspas(lista));
    return false;
}

// Follows the same contract for MSG as the complement rule, but has no range of exercises to let
// pass: whatever the year, a source without a row is refused. The checks run from a blank VINGRUPO
// to an unknown source and then to a group that the row does not list.
bool TVerificacoesCadastro::VALIDA_VINGRUPO_SAGRES_PI(const QString &FONGRUPO,
                                                      const QString &VINGRUPO, QString &MSG)
{
    MSG.clear();
    // Built up front because two exits share it. It quotes FONGRUPO in both, even when the blank
    // value is VINGRUPO.
    const QString invalida =
        QStringLiteral("Fonte de recurso \"%1\" inválido para o SAGRES!").arg(FONGRUPO);
    // Comes before the table lookup, so a blank group is refused even for sources such as 860 in
    // 2023, whose row accepts any group.
    if (cadastro::branco(VINGRUPO)) {
        MSG = invalida;
        return false;
    }

    const std::int64_t exercicio = cadastro::valor(Mexer);
    const LinhaGrupo *linha =
        procura(tabelaGrupos, exercicio, &LinhaGrupo::fontes, cadastro::valorAparado(FONGRUPO));
    // A source the court's table does not know cannot be sent to SAGRES.
    if (!linha) {
        MSG = invalida;
        return false;
    }
    // The null test must stay on the left: it keeps the marker away from listaContem and, by
    // returning, from the message below.
    if (linha->lista == todosGrupos ||
        cadastro::listaContem(linha->lista, cadastro::valorAparado(VINGRUPO)))
        return true;

    // Both values go in through a single arg call, which replaces the two markers in one pass, so
    // a percent sign typed in FONGRUPO is not taken for a marker.
    MSG = QStringLiteral("Conforme tabela auxiliar do SAGRES as possíveis combinações corretas "
                         "para a Fonte \"%1\" seriam apenas os grupos de código de aplicação "
                         "\"%2\"")
              .arg(FONGRUPO, QString::fromUtf8(linha->lista));
    return false;
}
