#pragma once

#include "ClientDataSet.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QString>

#include <memory>

// The registration-rules object of the accounting database: it knows the
// entity it serves (exercise, state, CNPJ), holds its own connections and
// working datasets, and offers the funding-source rules and catalogues.
//
// Shared general query: Qrx stays bound to Conexao from creation to
// destruction; each user closes it before setting new text and may leave
// it open. CDSAUX is the working dataset of the catalogue writers and the
// STN-code lookup; its users set its command text before opening it.
class TVerificacoesCadastro
{
public:
    // owner: the component that would own the object's components in the
    // family's frame (here only recorded). strConn / strConnPCASP: database
    // names of the exercise and PCASP reference databases. db: entity
    // number (-1: none).
    TVerificacoesCadastro(void *owner, const QString &codEmpresa, const QString &strConn,
                          const QString &strConnPCASP, bool utilizaPlanoPadrao, int db);
    ~TVerificacoesCadastro();
    TVerificacoesCadastro(const TVerificacoesCadastro &) = delete;
    TVerificacoesCadastro &operator=(const TVerificacoesCadastro &) = delete;

    QString Erros() const { return VErros; }

    // STN funding-source codes of the entity's exercise.
    bool VALIDA_FONTESTN(const QString &F);
    QString RETORNA_LISTA_FONTE_STN();
    bool VALIDA_COMPL_FONTESTN(const QString &F);
    QString RETORNA_FONTE_STN(const QString &FONTE_STN);

    // Entity context, as read at creation.
    const QString &exercicio() const { return Mexer; }
    const QString &uf() const { return UF; }
    const QString &cgc() const { return CGC; }
    const QString &pcasp() const { return PCASP; }
    const QString &corrExtra() const { return CORR_EXTRA; }
    const QString &empresa() const { return Empresa; }
    bool utilizaPlanoPadrao() const { return VUtilizaPlanoPadrao; }
    int db() const { return FDB; }

    plat::SqlConnection &conexao() { return *Conexao; }
    plat::SqlConnection &conexaoPCASP() { return *ConexaoPCASP; }

    // VALOR of a module parameter of CONFIG_ZELT for the entity, trimmed;
    // empty when the row is missing.
    QString RetornaParametroConfig(const QString &modulo, const QString &parametro);

    // Funding-source catalogues.

    // (catalogue operations)

    // Funding-source detail, use, group, code and application-code rules.

    // (rules)
    bool VALIDA_FONRO_FR(const QString &X);
    bool VALIDA_IDUSO_FR(const QString &X);
    bool VALIDA_GRUPO_FR(const QString &X);
    bool VALIDA_CODIGO_FR(const QString &X);
    bool VERIFICA_GRUPO_VINCULO(const QString &X);
    bool VALIDA_VINGRUPO(const QString &VINGRUPO);
    bool VALIDA_APLICACAO(const QString &VINGRUPO, const QString &VINCODIGO);
    // The MG municipal chamber that keeps the rules before 2018: its CNPJ is
    // "CamaraExcecaoMG" of the installation settings.
    bool Verifica_CamaraExcecaoMG();

    // State tables: court sources, compositions, functions, child and
    // adolescent budget areas, coordinates.

    // (state tables)

    // PI: SAGRES auxiliary tables. A refusal names, in MSG, the combinations
    // the court would accept.
    bool VALIDA_COMPL_FONTE_SAGRES_PI(const QString &FONGRUPO, const QString &FONRO, QString &MSG);
    bool VALIDA_VINGRUPO_SAGRES_PI(const QString &FONGRUPO, const QString &VINGRUPO, QString &MSG);

    // MA: the court's valid compositions use.group.code.detail.
    QStringList Composicoes(const QString &uf);
    QString Composicao_valida_string(const QString &Desdobro);
    // Pads the four parts with zeros in place when it checks them.
    bool Composicao_valida(QString &Foniduso, QString &FONGRUPO, QString &Foncodigo,
                           QString &FONRO);

    // Government function and subfunction; ANO empty: the entity's exercise.
    bool VALIDA_FUNCAO(const QString &X);
    bool VALIDA_SUBFUNCAO(const QString &X, const QString &ANO);
    bool VALIDA_FUNCAOSUBFUNCAO(const QString &F, const QString &S);

    // Child-and-adolescent budget (OCA) pick lists. Tp "D": "code - name";
    // "V": codes; anything else: empty. LimpaCampos has no effect.
    QStringList CarregaComboarea_OCA(const QString &Funcao, const QString &SubFuncao,
                                     const QString &Tp, bool LimpaCampos);
    QStringList CarregaComboSubArea_OCA(const QString &Area, const QString &Tp, bool LimpaCampos);

    // Municipal coordinate bounds of TABMUNICIPIO, by IBGE code.
    QString GetIntervaloLatitude(const QString &CodCidade_IBGE);
    QString GetIntervaloLongitude(const QString &CodCidade_IBGE);
    bool LatitudePermitida(const QString &CodCidade_IBGE, const QString &Latitude);
    bool LongitudePermitida(const QString &CodCidade_IBGE, const QString &Longitude);

    // Revenue-to-source links and consistency reports.

    // (links and reports)

private:
    QString FiltraDBCadastro(const QString &alias, const QString &prefixo) const;
    int exercicioNumero() const;

    // Catalogue internals.

    // (catalogue internals)

    // Rule internals.

    // (rule internals)

    // State-table internals.

    // (state-table internals)
    enum class Coordenada { Latitude, Longitude };
    QString IntervaloCoordenada(Coordenada c, const QString &codigoIBGE);
    bool CoordenadaPermitida(Coordenada c, const QString &codigoIBGE, const QString &valor);

    // Link and report internals.

    // (link and report internals)

    void *_Owner;
    std::unique_ptr<plat::SqlConnection> Conexao;
    std::unique_ptr<plat::SqlConnection> ConexaoPCASP;
    std::unique_ptr<plat::SqlConnection> ConexaoAnt;
    std::unique_ptr<plat::SqlQuery> Qrx;
    std::unique_ptr<plat::SqlQuery> Qra;
    QString Empresa;
    QString Mexer;
    QString UF;
    QString CGC;
    QString CORR_EXTRA;
    QString PCASP;
    QString VErros;
    int FDB;
    bool VUtilizaPlanoPadrao;
    std::unique_ptr<plat::ClientDataSet> CDSAUX;
    std::unique_ptr<plat::ClientDataSet> CDSVERIFICA;
    std::unique_ptr<plat::ClientDataSet> CDSANT;
    QString _PARAMETRO_CONTROLE_EXTRA;
};

// Lets the main data module make the registration-rules object on first use
// (Tdm::clVerificacoesCadastro). The program calls it once at start-up.
void RegistraVerificacoesCadastro();
