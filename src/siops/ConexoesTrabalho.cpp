#include "ConexoesTrabalho.h"

#include "BackgroundTask.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "SqlConnection.h"

ConexoesTrabalho::ConexoesTrabalho(const QString &nome)
    : m_conexao(std::make_unique<plat::SqlConnection>(nome))
    , m_conexaoSeg(std::make_unique<plat::SqlConnection>(nome + QStringLiteral("Seg")))
{}

ConexoesTrabalho::~ConexoesTrabalho() = default;

void ConexoesTrabalho::prepara()
{
    if (!dm)
        throw plat::Exception(QStringLiteral("O módulo de dados principal não foi criado."));
    // The next exercise's database is found as the program finds it, when
    // first used.
    const auto copia = [](plat::SqlConnection &nova, const plat::SqlConnection &modelo) {
        ConfiguraConexao(nova, modelo.databaseName(),
                         modelo.param(QStringLiteral("ServerCharSet")));
        nova.setParam(QStringLiteral("VendorLib"), modelo.param(QStringLiteral("VendorLib")));
        nova.beforeConnect = modelo.beforeConnect;
        nova.afterConnect = modelo.afterConnect;
    };
    if (dm->Conexao.databaseName().isEmpty())
        dm->Conexao.open();
    copia(*m_conexao, dm->Conexao);
    // Its database is known now: the start-up checks need not run again.
    m_conexao->beforeConnect = nullptr;
    copia(*m_conexaoSeg, dm->ConexaoSeg);
    // Both are closed: this only forgets a give-up that came as the last
    // piece of work was ending.
    m_conexao->close();
    m_conexaoSeg->close();
}

void ConexoesTrabalho::cancela()
{
    m_conexao->cancel();
    m_conexaoSeg->cancel();
}

void ConexoesTrabalho::fecha()
{
    for (plat::SqlConnection *c : {m_conexao.get(), m_conexaoSeg.get()}) {
        try {
            c->close();
        } catch (...) {
        }
    }
}

void ExecutaEmSegundoPlano(ConexoesTrabalho &conexoes,
                           const std::function<void(const std::function<void()> &sinal)> &trabalho)
{
    conexoes.prepara();
    plat::BackgroundTask tarefa(conexoes.conexao().databaseName());
    tarefa.setCut([&conexoes] { conexoes.cancela(); });
    tarefa.run([&](const plat::BackgroundTask::Signal &sinal) {
        struct Fecha
        {
            ConexoesTrabalho &c;
            ~Fecha() { c.fecha(); }
        } fecha{conexoes};
        trabalho(sinal);
    });
}
