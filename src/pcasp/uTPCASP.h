#pragma once

#include "uIPCASP.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace plat {
class ClientDataSet;
}

// The 27 states in alphabetical order of their abbreviations; the per-state
// constant tables of the engine are indexed by it.
// clang-format off
enum TPCASPUF : std::uint8_t {
    UfAC, UfAL, UfAM, UfAP, UfBA, UfCE, UfDF, UfES, UfGO,
    UfMA, UfMG, UfMS, UfMT, UfPA, UfPB, UfPE, UfPI, UfPR,
    UfRJ, UfRN, UfRO, UfRR, UfRS, UfSC, UfSE, UfSP, UfTO,
};
// clang-format on
constexpr int kQuantidadeUF = 27;

// Position of an abbreviation in TPCASPUF order, without regard to case;
// -1 for anything else.
int RetornaUF(const QString &uf);
QString SiglaUF(TPCASPUF uf);

// The zeros that stand for an empty sub-breakdown of an expense nature.
QString ZerosDetalhamentoDespesa(TPCASPUF uf);
// Digits of the undotted revenue code that a state's revenue table keys on,
// in the year band of the exercise (up to 2017, 2018, 2019-2020, from 2021).
int DigitosCodigoReceita(TPCASPUF uf, int ano);

// The PCASP engine of one entity state and exercise. Creation reads the
// entity record and decides once whose revenue, expense and chart tables
// apply; every later rule reads the state, the exercise or those owners.
class TPCASP : public IPCASP
{
public:
    // Raises "Necessário informar o DB no construtor da classe “TPCASP” do
    // Projeto!" when no entity number is given on a database that holds
    // several entities, and the database's error when a query fails.
    TPCASP(const QString &Estado, const QString &Exercicio,
           std::shared_ptr<IPCASPDataAccess> DataAccess, int _DB);
    // The empty engine that Assign fills.
    TPCASP();
    ~TPCASP() override;
    TPCASP(const TPCASP &) = delete;
    TPCASP &operator=(const TPCASP &) = delete;

    // The CNPJ of the one MG entity whose funding source up to 2017 is the
    // plain concatenation of group and code. Read from the installation's
    // settings (key CNPJFonteGrupoMG) unless set here.
    static void setCNPJFonteGrupoMG(const QString &cnpj);
    static QString CNPJFonteGrupoMG();

    int VersaoEventos() override;
    bool VersaoEventosMinima(int versao) override;
    bool UtilizaPcasp() override;
    bool UtilizaDetalhamentoEstadual() override;
    bool UtilizaPlanoPadrao() override;
    QString Get_UF_RECEITA() override;
    QString Get_UF_DESPESA() override;
    QString Get_UF_PLANO() override;
    bool NovaEstruturaReceita() override;
    int NivelReceita() override;
    QString MascaraReceita() override;
    QString MascaraFonte() override;
    int DigitosDetalhamentoDespesa(const QString &uf) override;
    QString FiltroFonteTransferencia(const QString &alias, std::uint8_t tipo,
                                     const ListaControle &lista = {}) override;
    QString FiltroFonteAplicacao(const QString &alias, std::uint8_t tipo,
                                 const ListaControle &lista = {}) override;
    QString FiltroFonteAplicacaoDetalhada(const QString &primeiroAlias, const QString &segundoAlias,
                                          TTipoAplicacao tipo,
                                          const ListaControle &lista = {}) override;
    std::shared_ptr<IPCASPDespesaResult> RetornaDespesa(const QString &catec) override;
    std::shared_ptr<IPCASPReceitaResult> RetornaReceita(const QString &codre) override;
    QString ContaContrapartidaEvento(const QString &conta) override;
    plat::Variant RetornaArquivoAuxiliar(const QString &nomeArquivo) override;
    bool EmpresaPossuiMovimento(std::uint8_t mes, const QString &empresa) override;
    QString FiltroRecursoOrdinario(const QString &alias) override;
    bool ListaNaturezaDespesa(const QString &catec, bool somenteAnalitica) override;
    QString FiltroNaturezaDespesa(const QString &catec, const QString &detalhamento) override;
    bool ComplementosFonte(const DestinoComplementos &Lista, const QString &Fonte,
                           const QString &Tipo, const QString &Funcao, const QString &Codigo,
                           int Indicador) override;
    bool ComplementosFonteExercicio(const DestinoComplementos &Lista, const QString &Fonte,
                                    int Indicador) override;

    void RetornaCamposContaCorrente(int Tipo, const QString &Formato,
                                    VarianteTexto &resultado) override;
    void RetornaSQLInfoComplementar(int Tipo, const QString &Parte,
                                    VarianteTexto &resultado) override;
    void RetornaSQLInfoComplementarMSC(int Tipo, const QString &Parte,
                                       VarianteTexto &resultado) override;
    DataPacket ListaNaturezaDespesaFederal() override;
    bool NaturezaDespesaMaterial(const QString &catec) override;
    bool UtilizaTabelaFonteEstadual() override;
    void Assign(std::shared_ptr<IPCASP> &alvo) override;

private:
    void ConfiguraTabelasEstado();
    bool ConsultaUtilizaPcasp();
    QString FiltraDBPCASP(const QString &alias, const QString &prefixo) const;
    // The exercise as a number; a text that is not one raises the
    // platform's conversion error.
    int Ano() const;
    IPCASPDataAccess &acesso() const;

    // The entity's state in TPCASPUF order; raises for any other text.
    TPCASPUF UFEntidade() const;
    // The federal expense-nature list of the exercise, loaded on first use.
    plat::ClientDataSet &NaturezasFederais();

    std::shared_ptr<IPCASPDataAccess> FDataAccess;
    bool FPCASPAtivo = false;
    QString FExercicio;
    int FDB = -1;
    // Cache of the federal expense-nature list, filled on first use.
    std::unique_ptr<plat::ClientDataSet> _CdsNMSC;
    QString FEstado;
    // SQL expression of the funding source over CONDIA_TCE (MG only).
    QString FFiltroFonte;
    bool FUtilizaPcasp = false;
    bool FUtilizaPlanoPadrao = false;
    bool FCunsultaUtilizaPcasp = false;
    QString F_UF_RECEITA;
    QString F_UF_DESPESA;
    QString F_UF_PLANO;
};
