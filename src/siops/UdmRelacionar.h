#pragma once

#include "ClientDataSet.h"
#include "GravaPendentes.h"
#include "Report.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class TdmSIOPS;

namespace plat {
class SqlConnection;
}

// The SIOPS catalogues the relationship windows relate against.
inline QString XML_RECEITA()
{
    return QStringLiteral("SIOPS_RECEITA_2021.XML");
}
inline QString XML_DESPESA()
{
    return QStringLiteral("SIOPS_DESPESA_2018.XML");
}
inline QString XML_DEDUCAO()
{
    return QStringLiteral("SIOPS_RECEITA_2016.XML");
}

// The data of the relationship editor: the local codes of each page and
// exercise with the SIOPS line each one is related to, and the catalogue
// the page relates against. Every edit stays pending in its tab's dataset
// until Grava writes the tab, all or nothing, on the tab's own database.
//
// Pages and tabs: revenue records (RECDIS.CONTA_SIOPS_2016 by FICHA), expense
// elements used by health spending (TABCATEC.CONTA_SIOPS_2016 by CATEC) and
// budget deductions (RECORC_DEDUCOES.CONTA_SIOPS by FICHA and CODRE_REF),
// each of the current exercise (tab 0, the exercise database) and of the
// next one (tab 1, the next exercise's database).
class TdmRelacionar
{
public:
    enum class Pagina { Receita, Despesa, Deducao };
    enum Aba { Atual = 0, Seguinte = 1 };

    // Refreshes the exercise context (the revenue statements read the
    // state's exclusion condition).
    TdmRelacionar();
    ~TdmRelacionar();
    TdmRelacionar(const TdmRelacionar &) = delete;
    TdmRelacionar &operator=(const TdmRelacionar &) = delete;

    plat::ClientDataSet cdsRECEITA{QStringLiteral("cdsRECEITA")};
    plat::ClientDataSet cdsRECEITA_S{QStringLiteral("cdsRECEITA_S")};
    plat::ClientDataSet cdsDESPESA{QStringLiteral("cdsDESPESA")};
    plat::ClientDataSet cdsDESPESA_S{QStringLiteral("cdsDESPESA_S")};
    plat::ClientDataSet cdsDEDUZ{QStringLiteral("cdsDEDUZ")};
    plat::ClientDataSet cdsDEDUZ_S{QStringLiteral("cdsDEDUZ_S")};
    // The catalogue of the page (CODIGO, DESCRICAO, LINHA, LINHA_NUMERO, TAG).
    plat::ClientDataSet cdsXML{QStringLiteral("cdsXML")};

    plat::ClientDataSet &Dados(Pagina pagina, Aba aba);
    const plat::ClientDataSet &Dados(Pagina pagina, Aba aba) const
    {
        return const_cast<TdmRelacionar *>(this)->Dados(pagina, aba);
    }
    plat::SqlConnection &Conexao(Aba aba) const;

    static QString CampoRelacao(Pagina pagina); // CONTA_SIOPS_2016, or CONTA_SIOPS
    static QString Catalogo(Pagina pagina);     // the catalogue file of the page
    // The local code of a row (CODRE, CATEC, CODRE_REF).
    static QString CampoCodigo(Pagina pagina);
    static QString CampoNome(Pagina pagina); // NOMRE, or NOME

    // The statements, as each tab reads its rows.
    static QString SQL_RECEITA();
    static QString SQL_RECEITA_S();
    static QString SQL_DESPESA();
    static QString SQL_DEDUZ();

    // (Re)loads a tab from its database: edits left pending are dropped.
    // Returns the row count.
    int Abre(Pagina pagina, Aba aba);

    // Loads the page's catalogue into cdsXML; false when the file is missing
    // (the relationships are then not checked against it).
    bool CarregaCatalogo(Pagina pagina);
    bool CatalogoCarregado() const { return m_catalogoCarregado; }
    // The code is a line of the loaded catalogue that can be related (its
    // LINHA begins with "#"). True for any code while no catalogue is loaded.
    bool CodigoValido(const QString &codigo) const;

    bool TemAlteracoes(Pagina pagina, Aba aba);

    // Writes every pending change of the tab in one transaction on the tab's
    // own database. Any failed row undoes the whole save: the database keeps
    // none of it, every change stays pending, and each failed row is
    // returned (its key as RotuloChave names it). Empty when it committed.
    std::vector<FalhaGravacao> Grava(Pagina pagina, Aba aba);
    // What the user calls a row's key in the message of a failed save.
    static QString RotuloChave(Pagina pagina);

    // A catalogue line chosen for the current row of a tab.
    enum class Escolha { Relacionada, Titulo, NaoEhDeducao };
    // Relates the current row to the line (its CODIGO and TAG): a title line
    // (empty TAG) and, on the deduction pages, a line outside "49" are
    // refused and change nothing. On the revenue and expense pages every row
    // whose code begins with the row's code and that has no relationship yet
    // gets the same line; the cursor comes back to the row.
    Escolha Relaciona(Pagina pagina, Aba aba, const QString &codigo, const QString &tag);

    // Clear the relationship of the current row, or of every row.
    void LimpaCampo(Pagina pagina, Aba aba);
    void LimpaTodos(Pagina pagina, Aba aba);

    // What the pick list opens with for the current row: the code prefix
    // it is filtered on (empty: the whole catalogue), and the row's code and
    // name for its status line.
    QString PrefixoLista(Pagina pagina, Aba aba);
    QString StatusLista(Pagina pagina, Aba aba);

    // A stored SIOPS code as the tab shows it: the current year's revenue
    // and expense tabs through their masks, the others as stored.
    static QString CodigoExibido(Pagina pagina, Aba aba, const QString &codigo);
    // The code in the page's mask, as the listing prints it (the deduction
    // page: as stored).
    static QString CodigoMascarado(Pagina pagina, const QString &codigo);

    // The buttons of the revenue and expense pages, on the tab's dataset
    // (their changes stay pending). The automatic relationship needs the
    // page's catalogue in cdsXML (CarregaCatalogo).
    void RelacionaAutomatico(Pagina pagina, Aba aba);
    // Writes the tab's relationships to an exchange file; the number of rows
    // written.
    int Exporta(Pagina pagina, Aba aba, const QString &arquivo);
    // Applies an exchange file to the tab; the number of relationships the
    // file holds (0: nothing to relate).
    int Importa(Pagina pagina, Aba aba, const QString &arquivo);

    // The listing "Relacionamento das Tabelas [Receita]" or "[Despesa]" of
    // the tab's rows, with the entity's page header.
    rpt::Report Listagem(Pagina pagina, Aba aba);

private:
    std::unique_ptr<TdmSIOPS> FDmSIOPS;
    QSet<QString> m_validos;
    bool m_catalogoCarregado = false;
};

// A code with its characters placed in the slots ("9") of a mask, the mask's
// other characters between them ("1718.01.2.1" from "17180121" and
// "9999.99.9.9"). A code shorter than the mask stops at its last character;
// characters beyond the mask's slots are kept at the end.
QString AplicaMascara(const QString &codigo, const QString &mascara);
