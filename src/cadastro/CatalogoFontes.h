#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <span>

namespace plat {
class ClientDataSet;
class SqlQuery;
} // namespace plat

// The built-in funding-source catalogues that ATUALIZA_FONTES writes into
// the entity's database: the national STN catalogue, then the section of the
// entity's state. Each state section is a function over `Execucao`, the
// writer context, with its rows as compiled tables in its own file.
namespace catalogo {

// A text composed here where the real one is not known (a plain
// description such as "Fonte de Recursos 575") carries a mark that the
// writers recognise: it names a new row, but a row that already holds a text
// keeps it, so that a run never turns a real name into a plain one. The mark
// stays with the text when other text is joined to it, and is never stored.
// It is a Unicode noncharacter, which no real text holds.
inline constexpr char16_t kMarcaTextoSimples = u'\uFDD0';
// The mark in UTF-8, for texts kept as bytes.
inline constexpr char kMarcaTextoSimplesUtf8[] = "\xEF\xB7\x90";
// The same before a literal of a row table: TEXTO_SIMPLES "Código de Fonte 0040".
#define TEXTO_SIMPLES "\xEF\xB7\x90"

inline QString textoSimples(const QString &texto)
{
    return QChar(kMarcaTextoSimples) + texto;
}
inline bool ehTextoSimples(const QString &texto)
{
    return texto.contains(QChar(kMarcaTextoSimples));
}
inline QString semMarca(QString texto)
{
    return texto.remove(QChar(kMarcaTextoSimples));
}

// One writer call: the writer's text arguments in the writer's order
// (missing ones blank), as the Gravador enumerators list them.
struct Linha
{
    const char *a = "";
    const char *b = "";
    const char *c = "";
    const char *d = "";
    const char *e = "";
};

// The seven row writers; Execucao::grava runs one of them over a row.
enum class Gravador {
    GravaFoninduso, // FONINDUSO, DESCRICAO
    GravaFongrupo,  // FONGRUPO, FONTIPO, FONGRUPODESC
    GravaFoncodigo, // FONCODIGO, TIPO, FONCODIGODESC, VINCULADO
    GravaFonro,     // FONRO, DESCRICAO
    GravaVincodigo, // VINGRUPO, VINCODIGO, VINCODIGONOME
    GravaVinculo,   // VINGRUPO, VINGRUPONOME, VINCODIGONOME, VINCODIGO, DETALHAMENTO
    GravaFonteStn,  // FONTE_STN, NOME, FUNCAO
};

// How a step's rows meet what the table already holds.
enum class Conjunto {
    // CDSAUX holds the whole table (or the entity's rows): a row found by its
    // key is updated, the others are added.
    TabelaInteira,
    // CDSAUX holds the (empty) result of the step's dataset probe: a key the
    // table does not hold yet is added, a key it holds is left as stored.
    ResultadoSonda,
};

// The writer context of one run. Every block runs in one transaction on the
// entity connection: it completes, marker included, or leaves nothing.
class Execucao
{
public:
    virtual ~Execucao() = default;

    // Mexer read as an integer; raises the conversion error when it is not.
    virtual int exercicio() const = 0;
    virtual const QString &uf() const = 0;
    // The entity filter for a statement ("where" or "AND"); empty without an
    // entity number.
    virtual QString filtro(const QString &prefixo) const = 0;

    // Runs one block in a transaction of its own. A failure (a statement, a
    // row the database rejects) rolls the whole block back and travels on.
    virtual void bloco(const std::function<void()> &corpo) = 0;

    // Runs a section that has a failure text of its own: on failure VErros
    // becomes texto + the message, one error box is shown and the run goes on
    // with the next state. Sections without one let the failure reach the
    // run's general handler.
    virtual void secaoComTratamento(const QString &texto, const std::function<void()> &corpo) = 0;

    // Probes. Each answers what it read; whether the block runs is the
    // caller's decision.
    // Dataset probe on CDSAUX: true when the statement returns a row. CDSAUX
    // stays open on the result, ready for a ResultadoSonda step.
    virtual bool existeLinha(const QString &sql) = 0;
    // Count and occurrence probes on the run's probe query: the integer
    // field `campo` ("Q", "Ocorrencias").
    virtual int contagem(const QString &sql, const QString &campo) = 0;
    // Existence and row-count probes on the run's probe query: how many
    // rows the statement returns.
    virtual int linhas(const QString &sql) = 0;

    // Clean-up and other statements on the entity connection, inside the
    // block's transaction.
    virtual void executa(const QString &sql) = 0;
    // The same where a failure is to be ignored; answers whether it ran.
    virtual bool executaIgnorandoFalha(const QString &sql) = 0;

    // Opens a step: CDSAUX closed, opened on sql, indexed on `indice` (may
    // be empty). A ResultadoSonda step reuses the result the last existeLinha
    // left open and passes an empty sql.
    virtual void passo(const QString &sql, const QString &indice,
                       Conjunto conjunto = Conjunto::TabelaInteira) = 0;
    // Ends a step: CDSAUX closed and its index cleared.
    virtual void fechaPasso() = 0;

    // One writer call. Rows belong inside bloco(): a row the database
    // refuses, or a text that does not fit its column, fails the block.
    virtual void grava(Gravador g, const Linha &l) = 0;
    void grava(Gravador g, std::span<const Linha> linhas)
    {
        for (const Linha &l : linhas)
            grava(g, l);
    }

    // An information box (OK button).
    virtual void informa(const QString &texto) = 0;
    // A warning box (OK button).
    virtual void avisa(const QString &texto) = 0;

    // Rewrites the FONGRUPO code of every row that `sql` returns as its value
    // read as a whole number, with at least `digitos` digits ("5" becomes
    // "05" for two, "123" stays). The new codes are applied together after
    // the last row: a code that is not a whole number fails with none
    // changed. CDSAUX is left open on `sql` again.
    virtual void normalizaGrupos(const QString &sql, int digitos) = 0;

    // For the few steps that go beyond writing rows (a group normalisation,
    // a read of what is missing): the object's working datasets, and the
    // run's probe query (the run's own: no other operation of the object
    // reads through it).
    virtual plat::ClientDataSet &cdsaux() = 0;
    virtual plat::ClientDataSet &cdsverifica() = 0;
    virtual plat::SqlQuery &qrx() = 0;
};

// A step or block whose end closes CDSAUX and clears its index, however it
// ends.
class PassoFechadoAoFim
{
public:
    explicit PassoFechadoAoFim(Execucao &e)
        : m_e(e)
    {}
    ~PassoFechadoAoFim()
    {
        try {
            m_e.fechaPasso();
        } catch (...) {
            // The failure that ends the block is the one to report.
        }
    }
    PassoFechadoAoFim(const PassoFechadoAoFim &) = delete;
    PassoFechadoAoFim &operator=(const PassoFechadoAoFim &) = delete;

private:
    Execucao &m_e;
};

// The state sections, in the order the run tries them. Each looks at
// exercicio() itself and writes nothing when no block of it applies.
using Secao = void (*)(Execucao &);
struct SecaoUF
{
    const char *uf;
    Secao corpo;
};
std::span<const SecaoUF> secoes();

void secaoCE(Execucao &e);
void secaoRN(Execucao &e);
void secaoRR(Execucao &e);
void secaoPB(Execucao &e);
void secaoPI(Execucao &e);
void secaoTO(Execucao &e);
void secaoSE(Execucao &e);
void secaoBA(Execucao &e);
void secaoAL(Execucao &e);
void secaoSP2023(Execucao &e);
void secaoSP2021(Execucao &e);
void secaoPA(Execucao &e);
void secaoPE(Execucao &e);
void secaoMG(Execucao &e);
void secaoRO(Execucao &e);
void secaoRS(Execucao &e);
void secaoGO(Execucao &e);
void secaoMA(Execucao &e);
void secaoMT(Execucao &e);
void secaoMS(Execucao &e);

// The national STN catalogue of an exercise (empty before 2019; the block
// from 2024 serves later years), in writing order.
std::span<const Linha> catalogoFonteSTN(int exercicio);

// Writes the national catalogue block of the exercise when it is still
// missing, with its clean-up, as one block.
void atualizaFonteSTN(Execucao &e);

} // namespace catalogo
