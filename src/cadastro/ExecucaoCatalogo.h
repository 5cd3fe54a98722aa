#pragma once

#include "CatalogoFontes.h"
#include "SqlQuery.h"
#include "Variant.h"

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class TVerificacoesCadastro;

// The catalogue writer context over the registration-rules object: its
// entity connection, CDSAUX and CDSVERIFICA, and a probe query of the run's
// own. Each block is one transaction on the entity connection; a row the
// database refuses, a statement that fails or a bad code fails the whole
// block, which then leaves nothing behind.
class ExecucaoCatalogo : public catalogo::Execucao
{
public:
    explicit ExecucaoCatalogo(TVerificacoesCadastro &v);
    ~ExecucaoCatalogo() override;

    int exercicio() const override;
    const QString &uf() const override;
    QString filtro(const QString &prefixo) const override;

    void bloco(const std::function<void()> &corpo) override;
    void secaoComTratamento(const QString &texto, const std::function<void()> &corpo) override;

    bool existeLinha(const QString &sql) override;
    int contagem(const QString &sql, const QString &campo) override;
    int linhas(const QString &sql) override;

    void executa(const QString &sql) override;
    bool executaIgnorandoFalha(const QString &sql) override;

    void passo(const QString &sql, const QString &indice,
               catalogo::Conjunto conjunto = catalogo::Conjunto::TabelaInteira) override;
    void fechaPasso() override;

    void grava(catalogo::Gravador g, const catalogo::Linha &l) override;
    using catalogo::Execucao::grava;

    void informa(const QString &texto) override;
    void avisa(const QString &texto) override;
    void normalizaGrupos(const QString &sql, int digitos) override;

    plat::ClientDataSet &cdsaux() override;
    plat::ClientDataSet &cdsverifica() override;
    plat::SqlQuery &qrx() override;

    // Whether a section handler caught a failure during this run.
    bool falhou() const { return m_falhou; }

private:
    struct Tabela;
    static const Tabela &tabelaDe(catalogo::Gravador g);
    void abre(const QString &sql);
    void gravaLinha(const Tabela &t, const catalogo::Linha &l);
    void gravaVinculo(const catalogo::Linha &l);
    bool tabelaContem(const Tabela &t, const std::vector<plat::Variant> &valores);
    void preparaNova(const QString &tabela);
    int novaChave(const QString &tabela);
    void aplica();
    void aplicaAlteracoes();

    TVerificacoesCadastro &v;
    // The count, occurrence, existence and row-count probes read here.
    plat::SqlQuery m_sonda;
    catalogo::Conjunto m_conjunto = catalogo::Conjunto::TabelaInteira;
    int m_profundidade = 0;
    bool m_falhou = false;
    // Next key to hand out per table within the current block.
    std::map<QString, std::int64_t> m_chaves;
    // Rows the current block added (table and key): their texts are the
    // block's own, so a later row of the block may replace them.
    std::set<QString> m_novas;
};

// The message of the exception being handled, as the boxes show it.
QString mensagemDaFalha(std::exception_ptr e);
