#pragma once

#include <QString>

#include <memory>

namespace plat {
class SqlConnection;
class SqlQuery;
class ClientDataSet;
} // namespace plat

// The family's entity condition on column DB: empty for a negative number,
// else " " + [" " + prefix + " "] + [alias + "."] + "DB = <n> ".
QString MontaFiltroDB(const QString &alias, const QString &prefixo, int db);

// The entity whose accounts a database holds (one row of CADCLI), and the
// family's multi-entity convention: on a multi-entity database every row of
// the entity tables carries the entity number in column DB, and FiltraDB
// gives the condition that keeps a query to the current entity.
class TCadCli
{
public:
    TCadCli(plat::SqlConnection *conexao, int db);
    ~TCadCli();
    TCadCli(const TCadCli &) = delete;
    TCadCli &operator=(const TCadCli &) = delete;

    void refreshConnection(int db);
    QString FiltraDB(const QString &alias, const QString &tpFiltro);
    void setContextoDB(plat::SqlConnection *conexao);

    QString RETORNA_PARAMETRO(const QString &modulo, const QString &parametro);
    void FECHA_CDS_PARAMETRO();
    QString GetCampo(const QString &campo);
    // The column name comes from the program, never from a user.
    void SetCampo(const QString &campo, const QString &valor);

    // Loaded values of the entity row.
    const QString &Exercicio() const { return FExercicio; }
    const QString &Estado() const { return FEstado; }
    const QString &CNPJ() const { return FCNPJ; }
    bool SEMXML() const { return FSEMXML; }
    bool CARREGAXML() const { return FCarregaXML; }
    const QString &CLNT1() const { return FCLNT1; }
    int CICLO_PPA() const { return FCicloPPA; }
    bool CONTROLE_RESERVA() const { return FCONTROLE_RESERVA; }
    const QString &CIDADE() const { return FCidade; }
    const QString &ENDERECO() const { return FENDERECO; }
    bool PCASP() const { return FPCASP; }
    const QString &Cidade_IBGE() const { return FCidade_IBGE; }
    int NROSCRIPT() const { return vNROSCRIPT; }
    bool GeraOrdemCreditoAutomatico() const { return FOrdcre; }

    // Read from the database on each call.
    QString Empresa();
    QString EmpresaTipo();
    QString CHAVE();
    bool Implantado();
    QString TRAVA();
    void setTRAVA(const QString &valor);
    QString TRAVADIARIO();
    void setTRAVADIARIO(const QString &valor);
    bool EstruturaDB();
    int DB();

private:
    bool conectado() const;
    QString consultaTexto(const QString &sql, const QString &coluna);
    void atualizaECarrega();

    int vNROSCRIPT = -1;
    std::unique_ptr<plat::SqlQuery> FQuery;
    std::unique_ptr<plat::SqlQuery> FQryAux;
    std::unique_ptr<plat::ClientDataSet> FCdsConfig_ZELT;
    plat::SqlConnection *FConexao = nullptr;
    bool FAtualizado = false;
    QString FExercicio;
    QString FEstado;
    QString FCNPJ;
    bool FSEMXML = false;
    QString FCLNT1;
    int FCicloPPA = 0;
    bool FCONTROLE_RESERVA = false;
    QString FCidade;
    QString FENDERECO;
    bool FPCASP = false;
    QString FCidade_IBGE;
    bool FEstruturaDB = false;
    int FDB = -1;
    QString FTRAVA;
    QString FTRAVADIARIO;
    bool FCarregaXML = false;
    bool FOrdcre = false;
};
