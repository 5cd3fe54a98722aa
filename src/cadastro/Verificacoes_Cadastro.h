#pragma once

#include "ClientDataSet.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QString>

#include <functional>
#include <memory>

// The registration-rules object of the accounting database: it knows the
// entity it serves (exercise, state, CNPJ), holds its own connections and
// working datasets, and offers the funding-source rules and catalogues. The
// rules themselves are functions of their own (RegrasFonte.h, and the state
// tables of each file); the object answers them for its entity.
//
// Each operation reads through a query of its own, made and released within
// it (the catalogue run owns its probe query), so no operation closes or
// moves another's rows. CDSAUX is the working dataset of the catalogue
// writers and the STN-code lookup; its users set its command text before
// opening it.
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

    // Runs `trabalho` over this object on a thread of its own while the
    // windows keep painting (plat::BackgroundTask): the object's connections
    // are closed here, used by the work on its thread and closed there at
    // its end, so that they always serve one thread at a time. Giving up
    // cuts them. Raises what the work raises (EGiveUp when given up).
    void EmSegundoPlano(const std::function<void()> &trabalho);

    // VALOR of a module parameter of CONFIG_ZELT for the entity, trimmed;
    // empty when the row is missing.
    QString RetornaParametroConfig(const QString &modulo, const QString &parametro);

    // Funding-source catalogues.

    // (catalogue operations)

    // Extra-budget funding source (SP from 2021): whether it exists, whether
    // the entity made it obligatory (module parameter CONTAS/CONTROLE_EXTRA,
    // cached once read non-empty), the extra value of a part kind and the
    // two validations with their messages.
    bool Existe_Fonte_Extra();
    bool Obriga_fonte_extra_tce();
    QString Retorna_Fonte_Extra(const QString &AtpFonte);
    bool Fonte_Extra_Valida(const QString &AtpFonte, const QString &AFonte);
    bool Valida_Fonte_Extra(const QString &Foninduso, const QString &FONGRUPO,
                            const QString &Foncodigo, const QString &FONRO, const QString &VINGRUPO,
                            const QString &VINCODIGO, const QString &TipoValidacao,
                            QString &MsgErro);
    bool Valida_Fonte_Orcam(const QString &Foninduso, const QString &FONGRUPO,
                            const QString &Foncodigo, const QString &FONRO, const QString &VINGRUPO,
                            const QString &VINCODIGO, const QString &TipoValidacao,
                            QString &MsgErro);

    // Whether the entity's copy of the state court's chart (CONPLA_TCE) is
    // empty or older than the rules of its state and exercise. Raises what a
    // statement raises.
    bool VERIFICA_SE_ATUALIZA_PLANO();

    // Writes the national STN catalogue of the exercise, then the section of
    // the entity's state. Each block is all-or-nothing; a failure is shown
    // in an error box and kept in Erros(). True when nothing failed.
    // Runs on a thread of its own (EmSegundoPlano).
    bool ATUALIZA_FONTES();
    // The national catalogue alone; failures reach the caller.
    void ATUALIZA_FONTE_STN();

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
    QString RetornaFoniduso_SICOMMG(const QString &VINGRUPO);
    QString RetornaFongrupo_SICOMMG(const QString &VINGRUPO);
    // Filtros: NAME=VALUE pairs (FRG, FRC: GO only); null for none.
    QString RetornaFiltroVincReceita(const QString &Codre, const QString &CampoSQL,
                                     const QString &CampoFonteRetorno,
                                     const QStringList *Filtros = nullptr);
    bool ValidaVinculoReceitaFonte(const QString &Codre, const QString &Fonte,
                                   const QString &CampoFonteRetorno,
                                   const QStringList *Filtros = nullptr);
    QString MontaFiltroVinculoReceitaFonte(const QString &CampoSQL, const QString &Codre,
                                           const QString &CampoFonteRetorno,
                                           const QStringList *Filtros = nullptr);
    bool UtilizaVinculoReceitaFonte();

    // The consistency reports: message lines, none when every check passed.
    // A check the database refuses leaves a line saying so and the others
    // still run.
    QStringList VERIFICACOES_COM_ERRO();
    QStringList VERIFICACOES_DESCON_DETALHE();

private:
    QString FiltraDBCadastro(const QString &alias, const QString &prefixo) const;
    int exercicioNumero() const;

    // Catalogue internals.

    // (catalogue internals)
    friend class ExecucaoCatalogo;
    QString RetornaParametroControleExtra(const QString &modulo, const QString &parametro);

    // Rule internals.

    // (rule internals)

    // State-table internals.

    // (state-table internals)
    enum class Coordenada { Latitude, Longitude };
    QString IntervaloCoordenada(Coordenada c, const QString &codigoIBGE);
    bool CoordenadaPermitida(Coordenada c, const QString &codigoIBGE, const QString &valor);

    // Link and report internals.

    // (link and report internals)
    long long exercicioVinculo() const;
    QString VerificaDivergenciaFichaExtra(const QString &ficha, const QString &fichaExtra);
    bool ConectaBancoAnterior(const QString &caminho);
    void ConfereEmpenhosExtras(QStringList &lista);
    bool atualizaFontes();
    void fechaConexoes();

    void *_Owner;
    std::unique_ptr<plat::SqlConnection> Conexao;
    std::unique_ptr<plat::SqlConnection> ConexaoPCASP;
    std::unique_ptr<plat::SqlConnection> ConexaoAnt;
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

struct ServicosDados;

// Lets a main data module given these services make the registration-rules
// object on first use (Tdm::clVerificacoesCadastro).
void RegistraVerificacoesCadastro(ServicosDados &servicos);
