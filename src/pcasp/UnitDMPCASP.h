#pragma once

#include "ClientDataSet.h"
#include "uIPCASP.h"

#include <QString>

#include <memory>

class TCadCli;
struct ServicosDados;

// Name of the court system found by the last state-court test that
// answered True ("AUDESP", "SICOM" ...). A test that answers False leaves it.
extern QString SistemaTCE;

// Whether the entity's accounting uses the PCASP chart (CADCLI.PCASP "S").
bool UsaPCASP();
// Which system the state's audit court uses, from the entity row of the
// main data module (Tdm::qrCliente, opened when closed). Database errors and
// a non-numeric exercise reach the caller.
bool EhECONTAS();  // PA
bool EhSIMAM();    // PR from 2012
bool EhAUDESP();   // SP from 2006
bool EhSICAP();    // TO
bool EhSICAPAL();  // AL: "SICAP" up to 2021, "SIAP" from 2022
bool EhSAGRESPE(); // PE
bool EhSAGRESPI(); // PI
bool EhSAGRESSE(); // SE
bool EhSAEPC();    // GO
bool EhSICOM();    // MG, the state compared as stored
bool EhAPLIC();    // MT
bool EhSIAPC();    // RS
bool EhSIGAP();    // RO
bool EhSIM();      // CE

// The PCASP data module: the program's second engine and the services the
// family's modules ask of it. Created before the main data module, which
// hands it its engine while it is created.
class TdmPCASP
{
public:
    TdmPCASP();
    ~TdmPCASP();
    TdmPCASP(const TdmPCASP &) = delete;
    TdmPCASP &operator=(const TdmPCASP &) = delete;

    std::shared_ptr<IPCASP> PCASP_OBJ;
    // The main data module's entity record (null while there is none).
    TCadCli *_CadCli() const;

    // Valid expense natures of the entity (CATEC, NOME, TIPO_CAT).
    plat::ClientDataSet CdsValidaCatec{QStringLiteral("CdsValidaCatec")};
    // The state court's chart of accounts of the entity.
    plat::ClientDataSet CDSCONPLA_TCE{QStringLiteral("CDSCONPLA_TCE")};

    // Whether the entity uses the detailed-source level FONRO.
    bool Usa_Fonro();
    // For MT: whether the expense record is to be detailed at level M.
    bool AtivaNivelDetalha(const QString &varFicha);
    // Whether the database script and the events version are recent enough;
    // MSG shows the warnings.
    bool TABDEF_OK_PCASP(bool MSG);
    // The account filter of a revenue code (Tipo "R") or an expense nature
    // (Tipo "D") from the PCASP reference database; "/*CONTA*/" stands for
    // the account column.
    QString RETORNA_FILTRO_PCASP(const QString &Tipo, const QString &tpfiltro,
                                 const QString &Codigo, const QString &_FichaReceitaDedutora);

private:
    void SQLCDSCONPLA_TCEBeforeOpen();
    void QrValidaCatecBeforeOpen();
};

// The one PCASP data module of the run (null before start-up and after exit).
extern TdmPCASP *dmPCASP;

// Gives the main data module the engine: with these services it creates its
// two engines over TPCASPDataZELT and hands the second to dmPCASP. Also
// answers the shared routine PCASPNovaEstruturaReceita from the main data
// module's engine.
void RegistraPCASP(ServicosDados &servicos);
