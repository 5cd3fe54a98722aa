#pragma once

// The layouts of the current-account key fields, one compiled table per
// state court, and the vocabulary their rows are written in. Only the
// layout files and the renderer include this.

#include "uTPCASPExercicio.h"

#include <QString>

#include <span>

namespace ContaCorrente {

// Exercises a row holds: a band of years, or (the court of MT keeps a table
// for "2015" alone) the exercise compared as text.
struct Faixa
{
    PCASPAnos::Faixa anos;
    const char *texto = nullptr; // compared as text instead of as a year
    bool exceto = false;         // with texto: every other exercise
    constexpr Faixa(PCASPAnos::Faixa a = {})
        : anos(a)
    {}
    constexpr Faixa(const char *t, bool e)
        : texto(t)
        , exceto(e)
    {}
    // Whether the year must be read to tell.
    constexpr bool porAno() const { return !texto && !anos.sempre(); }
};
using PCASPAnos::ate;
using PCASPAnos::desde;
using PCASPAnos::entre;
using PCASPAnos::sempre;
constexpr Faixa soExercicio(const char *texto)
{
    return {texto, false};
}
constexpr Faixa excetoExercicio(const char *texto)
{
    return {texto, true};
}

// The text of a row for one letter:
//   nullptr        nothing is stored (the tables' "empty")
//   TEXTO_VAZIO    an empty text is stored
//   DERIVADO       S: the state's rule over the A names; G: the S items
//                  without their aliases; TCEG: the TCES items likewise
//   COMO_S         TCES: the S items
//   CHAVE          G: the state's key expression of the type
//   anything else  the items, separated by commas
//
// An item is a column name N (written CONDIA_TCE.N), a legend item in braces
// ({ISF}: its expression, followed in S and TCES by its alias), or an exact
// text in double quotes. In A the names are bare; "" is an empty name.
inline constexpr const char *VAZIO = nullptr;
inline constexpr const char TEXTO_VAZIO[] = "";
inline constexpr const char DERIVADO[] = "<derivado>";
inline constexpr const char COMO_S[] = "<como S>";
inline constexpr const char CHAVE[] = "<chave>";

struct Linha
{
    int tipo;
    Faixa faixa;
    const char *a;
    const char *s;
    const char *g;
    const char *tces = VAZIO;
    const char *tceg = VAZIO;
};

// A key expression of a type (G), exact, with a band of its own.
struct Chave
{
    int tipo;
    Faixa faixa;
    const char *texto;
};

// One step of a state's S rule: the A name campo is written as item
// (nullptr: left out), within the band, and only where the A list also holds
// seHouver when that is given. Names without a step are written as columns.
struct Troca
{
    const char *campo;
    const char *item;
    Faixa faixa = {};
    const char *seHouver = nullptr;
};

// The rule of most states: the financial-surplus indicator falls back on the
// account's in the court's chart.
inline constexpr Troca kSoISF[] = {
    {"ISF", "{ISF}"},
};

// When the layout reads the exercise as a year (a text that is not a number
// then raises the conversion error):
enum class LeituraAno {
    // for a type with a row or key banded by year, whatever the letter
    PorTipo,
    // only when the letter is one the state answers, for such a type
    PorTipoELetra,
    // on every call, before the type is looked at
    Sempre,
};

struct Layout
{
    LeituraAno leitura;
    std::span<const Troca> regra;
    std::span<const Linha> linhas;
    std::span<const Chave> chaves = {};
    // The court's own file forms "TCES" and "TCEG" (MG).
    bool letrasTCE = false;
    // One row answers every type number (the default layout).
    bool qualquerTipo = false;
};

// The layouts, named after the builders of the engine.
extern const Layout CamposContaCorrentePadrao;
extern const Layout CamposContaCorrenteAC;
extern const Layout CamposContaCorrenteAM;
extern const Layout CamposContaCorrenteMG;
extern const Layout CamposContaCorrenteBA;
extern const Layout CamposContaCorrentePA;
extern const Layout CamposContaCorrentePB;
extern const Layout CamposContaCorrentePE;
extern const Layout CamposContaCorrenteMT;
extern const Layout CamposContaCorrentePI;
extern const Layout CamposContaCorrentePR;
extern const Layout CamposContaCorrenteRO;
extern const Layout CamposContaCorrenteRR;
extern const Layout CamposContaCorrenteSE;
extern const Layout CamposContaCorrenteSP;

// --- the legend ----------------------------------------------------------------

// The financial-surplus indicator of the movement or, where it is null, of
// the account in the court's chart.
inline constexpr const char kISF[] = "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)";
// Stands in a legend expression for the engine's funding-source expression.
inline constexpr const char kFonte[] = "$FONTE";

struct ItemLegenda
{
    const char *nome; // with its braces: "{ISF}"
    QString expressao;
    const char *alias; // nullptr: none
};

// Every braced item of every state (the names are unique across states).
std::span<const ItemLegenda> Legenda();

} // namespace ContaCorrente
