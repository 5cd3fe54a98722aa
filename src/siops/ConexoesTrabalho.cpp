#include "ConexoesTrabalho.h"

#include "BaseDados.h"
#include "Exceptions.h"
#include "SqlConnection.h"

#include <exception>
#include <thread>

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
    using Relogio = std::chrono::steady_clock;
    conexoes.prepara();
    plat::DbWaiter *const espera = plat::mainThreadDbWaiter();
    std::atomic<bool> fim{false};
    std::atomic<bool> desistiu{false};
    std::atomic<Relogio::rep> ultimoSinal{Relogio::now().time_since_epoch().count()};
    const std::function<void()> sinal = [&] {
        ultimoSinal = Relogio::now().time_since_epoch().count();
        if (desistiu)
            throw plat::EAbort();
    };
    std::exception_ptr erro;
    std::thread linha([&] {
        try {
            trabalho(sinal);
        } catch (...) {
            erro = std::current_exception();
        }
        conexoes.fecha();
        fim = true;
        if (espera)
            espera->wake();
    });
    if (espera) {
        plat::DbWait w;
        w.done = [&] { return fim.load(); };
        w.database = dm ? dm->Conexao.databaseName() : QString();
        w.server = plat::databaseServer(w.database);
        w.quietMs = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       Relogio::now() - Relogio::time_point(Relogio::duration(ultimoSinal)))
                .count();
        };
        if (!espera->wait(w)) {
            desistiu = true;
            conexoes.cancela();
            // The work ends at its next call, which the cut link makes
            // return: the windows go on painting meanwhile, without a
            // notice.
            w.quietMs = [] { return qint64(0); };
            while (!espera->wait(w)) {
            }
        }
    }
    linha.join();
    // Whatever the cut link made the work raise, it was given up.
    if (desistiu)
        throw plat::EAbort();
    if (erro)
        std::rethrow_exception(erro);
}
