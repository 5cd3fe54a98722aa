#pragma once

#include "Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

// A client-dataset data packet (the XML form of plat::ClientDataSet): every
// row of a result with its field definitions, detached from any connection.
using DataPacket = QByteArray;

// The engine's only way to the databases: an SQL text in, the whole result
// out as a data packet. A failure is the database's own exception; an error
// never comes back as an empty result.
class IPCASPDataAccess
{
public:
    virtual ~IPCASPDataAccess() = default;
    // On the PCASP reference database (TCE_PCASP.FDB).
    virtual DataPacket ExecutaSQLPCASP(const QString &sql) = 0;
    // On the entity's exercise database.
    virtual DataPacket ExecutaSQLPrincipal(const QString &sql) = 0;
};

// Earmarked-application kinds of FiltroFonteAplicacaoDetalhada. The two last
// values are not kinds but commands: taMarcados gives the OR of the kinds
// checked in the list, taPreencheLista fills the list with the kind texts.
enum TTipoAplicacao : std::uint8_t {
    taInfantilCreche25 = 0,
    taInfantilPreEscola25 = 1,
    taFundamental25 = 2,
    taEnsinoVinculado = 3,
    taFundebProfCreche = 4,
    taFundebProfPreEscola = 5,
    taFundebProfFundamental = 6,
    taFundebOutrosCreche = 7,
    taFundebOutrosPreEscola = 8,
    taFundebOutrosFundamental = 9,
    taCovid19 = 10,
    taSaude15 = 11,
    taSaudeVinculado = 12,
    taNaoVinculado = 13,
    taEmendaIndividual = 14,
    taEmendaBancada = 15,
    taMarcados = 16,
    taPreencheLista = 17,
};

// The list text of a kind (empty for the two commands and beyond).
QString DescricaoAplicacao(int tipo);

// A check list whose items are the kind texts in kind order (item i stands
// for kind i). Windows adapt their own check-list widget to it; the engine
// never sees a widget.
class IListaMarcavel
{
public:
    virtual ~IListaMarcavel() = default;
    virtual void Limpa() = 0;
    virtual void Adiciona(const QString &texto) = 0;
    virtual int Quantidade() const = 0;
    virtual bool Marcado(int indice) const = 0;
};

// A plain check list kept in memory.
class TListaMarcavel : public IListaMarcavel
{
public:
    void Limpa() override;
    void Adiciona(const QString &texto) override;
    int Quantidade() const override { return int(m_itens.size()); }
    bool Marcado(int indice) const override;
    void Marca(int indice, bool marcado = true);
    QString Texto(int indice) const;

private:
    struct Item
    {
        QString texto;
        bool marcado = false;
    };
    std::vector<Item> m_itens;
};

// The list control the source filters read or fill: none, a check list, or
// (for the OR kind of the detailed filter only) a list of kind numbers.
using ListaControle = std::variant<std::monostate, IListaMarcavel *, std::vector<int>>;

// --- expense and revenue lookups, funding-source complements ---------------

// The accounts an expense nature debits and credits on commitment, with
// the filters of those accounts over the chart column BALCO.
class IPCASPDespesaResult
{
public:
    virtual ~IPCASPDespesaResult() = default;
    virtual QString GetContaDebito() = 0;
    virtual QString GetFiltroDebito() = 0;
    virtual QString GetContaCredito() = 0;
    virtual QString GetFiltroCredito() = 0;
    virtual void SetContaDebito(const QString &valor) = 0;
    virtual void SetContaCredito(const QString &valor) = 0;
    virtual void SetFiltroDebito(const QString &valor) = 0;
    virtual void SetFiltroCredito(const QString &valor) = 0;
};

// The same for a revenue code: the account of the patrimonial variation
// (V) and of the accrual (C), each with its filter.
class IPCASPReceitaResult
{
public:
    virtual ~IPCASPReceitaResult() = default;
    virtual QString GetCONTA_BALCO_PATRIM_V() = 0;
    virtual QString GetCONTA_BALCO_PATRIM_C() = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_V() = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_C() = 0;
    virtual void SetCONTA_BALCO_PATRIM_V(const QString &valor) = 0;
    virtual void SetCONTA_BALCO_PATRIM_C(const QString &valor) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_V(const QString &valor) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_C(const QString &valor) = 0;
};

// A data grid whose columns can offer a pick list, and a list of items
// (a combo box): the targets of the funding-source complements. Windows
// adapt their widgets to them; the engine never sees a widget.
class IGradePickList
{
public:
    virtual ~IGradePickList() = default;
    virtual int QuantidadeColunas() const = 0;
    // The field a column shows (empty for a column without one).
    virtual QString NomeCampo(int coluna) const = 0;
    virtual void DefinePickList(int coluna, const QStringList &itens) = 0;
};

class IListaItens
{
public:
    virtual ~IListaItens() = default;
    virtual void DefineItens(const QStringList &itens) = 0;
};

// What the complement operations load: nothing, a string list (codes), a
// grid column's pick list or a combo box (descriptions).
using DestinoComplementos =
    std::variant<std::monostate, QStringList *, IGradePickList *, IListaItens *>;

// The in-out result of the engine operations that answer a text or a list of
// names: unassigned, a text, or an array of texts indexed from 0. An operation
// without an answer leaves it as it came.
using VarianteTexto = std::variant<std::monostate, QString, QStringList>;

// The PCASP account engine: the state and year rules of the public-sector
// chart of accounts for one entity. Callers share it by std::shared_ptr and
// keep the reference the creator hands them.
class IPCASP
{
public:
    virtual ~IPCASP() = default;

    // Events version of the PCASP reference database (0 without a row).
    virtual int VersaoEventos() = 0;
    // Whether the events version reaches the given one; any failure is False.
    virtual bool VersaoEventosMinima(int versao) = 0;

    virtual bool UtilizaPcasp() = 0;
    virtual bool UtilizaDetalhamentoEstadual() = 0;
    // The entity's chart of accounts is the standard model (SP's tables).
    virtual bool UtilizaPlanoPadrao() = 0;
    // Whose revenue, expense and chart tables apply.
    virtual QString Get_UF_RECEITA() = 0;
    virtual QString Get_UF_DESPESA() = 0;
    virtual QString Get_UF_PLANO() = 0;

    virtual bool NovaEstruturaReceita() = 0;
    virtual int NivelReceita() = 0;
    // Edit masks: mask text, "1" (literals kept), blank character.
    virtual QString MascaraReceita() = 0;
    virtual QString MascaraFonte() = 0;
    // Digits of an empty sub-breakdown of an expense nature in a state.
    virtual int DigitosDetalhamentoDespesa(const QString &uf) = 0;

    // Funding-source predicates of earmarked applications, over the columns
    // of the caller's table alias, ready to splice into a WHERE clause.
    virtual QString FiltroFonteTransferencia(const QString &alias, std::uint8_t tipo,
                                             const ListaControle &lista = {}) = 0;
    virtual QString FiltroFonteAplicacao(const QString &alias, std::uint8_t tipo,
                                         const ListaControle &lista = {}) = 0;
    virtual QString FiltroFonteAplicacaoDetalhada(const QString &primeiroAlias,
                                                  const QString &segundoAlias, TTipoAplicacao tipo,
                                                  const ListaControle &lista = {}) = 0;

    // --- expense and revenue lookups, other queries, expense-nature
    // filters and funding-source complements

    // The accounting of an expense nature and of a revenue code in the
    // PCASP reference database; a code not found gives empty texts. Raises
    // when the entity's state is none of the 27.
    virtual std::shared_ptr<IPCASPDespesaResult> RetornaDespesa(const QString &catec) = 0;
    virtual std::shared_ptr<IPCASPReceitaResult> RetornaReceita(const QString &codre) = 0;
    // The account that follows a debit account in the event group of the
    // chart; empty when there is none.
    virtual QString ContaContrapartidaEvento(const QString &conta) = 0;
    // The stored contents of an auxiliary file; null when there is none.
    virtual plat::Variant RetornaArquivoAuxiliar(const QString &nomeArquivo) = 0;
    // Month 0: whether the unit is open in the exercise; 1 to 12: whether it
    // has any movement in that month. A blank unit means every unit.
    virtual bool EmpresaPossuiMovimento(std::uint8_t mes, const QString &empresa) = 0;
    // Predicate of the ordinary (unearmarked) funding sources of the state
    // over the columns of the alias (unqualified when it is blank); raises
    // when the alias is not an identifier.
    virtual QString FiltroRecursoOrdinario(const QString &alias) = 0;
    // Whether the federal expense-nature list of the exercise holds the code.
    virtual bool ListaNaturezaDespesa(const QString &catec, bool somenteAnalitica) = 0;
    // A LIKE filter on TABCATEC.CATEC at the deepest level of the code that
    // the federal list knows.
    virtual QString FiltroNaturezaDespesa(const QString &catec, const QString &detalhamento) = 0;
    // Loads the complements allowed for a funding source into the target;
    // True when one other than "0000-Não se Aplica" was found. A failure
    // answers False and is logged, never raised.
    virtual bool ComplementosFonte(const DestinoComplementos &Lista, const QString &Fonte,
                                   const QString &Tipo, const QString &Funcao,
                                   const QString &Codigo, int Indicador) = 0;
    virtual bool ComplementosFonteExercicio(const DestinoComplementos &Lista, const QString &Fonte,
                                            int Indicador) = 0;

    // The key columns of CONDIA_TCE of a court's current-account type, by
    // letter: "A" the names, "S" select items, "G" the grouping text (MG also
    // "TCES" and "TCEG", in the form of the court's files).
    virtual void RetornaCamposContaCorrente(int Tipo, const QString &Formato,
                                            VarianteTexto &resultado) = 0;
    // SQL fragments of the balance matrix's complementary information of an
    // information type (0 to 9), by letter: "S" select items, "L" joins, "G"
    // grouping items; up to 2021 and from 2022 ("MSC", which also answers "A").
    virtual void RetornaSQLInfoComplementar(int Tipo, const QString &Parte,
                                            VarianteTexto &resultado) = 0;
    virtual void RetornaSQLInfoComplementarMSC(int Tipo, const QString &Parte,
                                               VarianteTexto &resultado) = 0;

    // The federal expense-nature list of the exercise (CATEC, DESCRICAO, TIPO).
    virtual DataPacket ListaNaturezaDespesaFederal() = 0;
    virtual bool NaturezaDespesaMaterial(const QString &catec) = 0;
    virtual bool UtilizaTabelaFonteEstadual() = 0;

    // Copies this engine's settings into the target, making a new engine
    // when the reference is empty. Raises when the target is another class.
    virtual void Assign(std::shared_ptr<IPCASP> &alvo) = 0;
};
