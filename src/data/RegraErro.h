#pragma once

#include "Exceptions.h"
#include "Messages.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

// Tables that turn the text of an error into the box the user reads. A row
// says what it looks for in the text and what its box says, as one text with
// placeholders, so that each row reads as the user sees its box.

// The text with the letters a to z in upper case; accented letters keep
// their case, as the family's error tests compare them.
QString MaiusculasAZ(const QString &texto);

// The caption and icon of a box.
enum class TipoCaixa {
    Erro,       // "Erro", error icon
    Aviso,      // "Atenção", warning icon
    Informacao, // "Atenção", information icon
    Estrutura,  // "ERRO DE ESTRUTURA", information icon
};

// A box made from a rule for one error.
struct CaixaErro
{
    QString caption;
    QString texto;
    plat::MsgIcon icone = plat::MsgIcon::Information;
    bool reconecta = false;
};

// The kind of an error when it is a database error.
using TipoErro = std::optional<plat::DbErrorKind>;

// Whether a rule speaks to an error: its text, and its kind.
using TesteErro = std::function<bool(const QString &texto, TipoErro tipo)>;
// The values of a rule's placeholders, read from the error's text (or from
// what the rule looks up); none when the rule, having looked, has nothing to
// show. May raise when the rule cannot look.
using ValoresErro = std::function<std::optional<QStringList>(const QString &texto)>;

struct RegraErro
{
    TesteErro teste;
    TipoCaixa caixa;
    const char *modelo;       // UTF-8; %1 to %9 stand for the values
    ValoresErro valores = {}; // none: the text has no placeholders
    bool reconecta = false;   // the box is followed by a new database connection
};

// The template with %1 to %9 replaced by the values in one pass: a value
// that holds "%2" is left as it is. A "%" before anything else stays.
QString PreencheModelo(const QString &modelo, const QStringList &valores);

// A rule's box for an error, whatever its test says; none when its values
// say it has nothing to show.
std::optional<CaixaErro> MontaCaixa(const RegraErro &regra, const QString &texto);

// A rule's box when the rule speaks to the error.
std::optional<CaixaErro> AplicaRegra(const RegraErro &regra, const QString &texto,
                                     TipoErro tipo = {});

// The box of the first rule of the table that speaks to the error.
std::optional<CaixaErro> PrimeiraCaixa(const std::vector<RegraErro> &regras, const QString &texto,
                                       TipoErro tipo = {});

// The tests and values the tables are written with.
namespace regra {

TesteErro contem(const char *chave); // the text holds the key as written
TesteErro igual(const char *chave);  // the text is the key
TesteErro tem(const char *chave);    // the text, a to z in upper case, holds the key
TesteErro todas(std::initializer_list<const char *> chaves);  // tem() every key
TesteErro alguma(std::initializer_list<const char *> chaves); // tem() one of the keys
TesteErro e(TesteErro a, TesteErro b);
TesteErro ou(TesteErro a, TesteErro b);
// The error is of this kind, whatever its text says: the data layer's errors
// carry the dataset's name before the text, so a kind matches where a test
// on the text would not.
TesteErro doTipo(plat::DbErrorKind tipo);
TesteErro naoVazio();
TesteErro sempre();

std::optional<QStringList> oTexto(const QString &texto);             // %1: the text
std::optional<QStringList> oTextoEmMaiusculas(const QString &texto); // %1: MaiusculasAZ(text)

} // namespace regra
