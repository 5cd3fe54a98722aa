#include "ExecucaoGeracao.h"

#include "ConexoesTrabalho.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "SqlConnection.h"
#include "UdmGeraBimestral.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <exception>
#include <thread>

namespace {

using Relogio = std::chrono::steady_clock;

// The window as the worker thread sees it: every call is queued to the main
// thread, in the order made; a call that answers waits for the answer. Each
// call is first a sign of life of the run, and the point where a run given
// up stops.
class TelaEncaminhada : public ITelaGeracao
{
public:
    TelaEncaminhada(ITelaGeracao *alvo, QObject *contexto, std::function<void()> sinal)
        : m_alvo(alvo)
        , m_contexto(contexto)
        , m_sinal(std::move(sinal))
    {}

    void defineTextoGerando(const QString &texto) override
    {
        envia([a = m_alvo, texto] { a->defineTextoGerando(texto); });
    }
    void mostraTextoGerando(bool visivel) override
    {
        envia([a = m_alvo, visivel] { a->mostraTextoGerando(visivel); });
    }
    void adicionaStatus(const QString &arquivo, int imagem) override
    {
        envia([a = m_alvo, arquivo, imagem] { a->adicionaStatus(arquivo, imagem); });
    }
    void concluiStatus(const QString &data, int imagem) override
    {
        envia([a = m_alvo, data, imagem] { a->concluiStatus(data, imagem); });
    }
    int posicao(Medidor m) const override
    {
        return pergunta([a = m_alvo, m] { return a->posicao(m); });
    }
    void definePosicao(Medidor m, int posicao) override
    {
        envia([a = m_alvo, m, posicao] { a->definePosicao(m, posicao); });
    }
    void defineMaximo(Medidor m, int maximo) override
    {
        envia([a = m_alvo, m, maximo] { a->defineMaximo(m, maximo); });
    }
    void mostraAguarde() override
    {
        envia([a = m_alvo] { a->mostraAguarde(); });
    }
    void fechaAguarde() override
    {
        envia([a = m_alvo] { a->fechaAguarde(); });
    }

private:
    template <class F> void envia(F f) const
    {
        m_sinal();
        if (m_alvo)
            QMetaObject::invokeMethod(m_contexto, std::move(f), Qt::QueuedConnection);
    }
    template <class F> auto pergunta(F f) const -> decltype(f())
    {
        m_sinal();
        decltype(f()) resposta{};
        if (m_alvo)
            QMetaObject::invokeMethod(
                m_contexto, [&] { resposta = f(); }, Qt::BlockingQueuedConnection);
        return resposta;
    }

    ITelaGeracao *m_alvo;
    QObject *m_contexto;
    std::function<void()> m_sinal;
};

} // namespace

ExecucaoGeracao::ExecucaoGeracao(TdmGeraBimestral &motor, QObject *janela)
    : m_motor(motor)
    , m_janela(janela)
    , m_conexoes(std::make_unique<ConexoesTrabalho>(QStringLiteral("ConexaoGeracao")))
{
    m_motor.executor = [this](const std::function<void()> &parte) { executa(parte); };
}

// The engine went first (its datasets may still name these connections).
ExecucaoGeracao::~ExecucaoGeracao() = default;

void ExecucaoGeracao::desiste()
{
    if (!m_executando || m_desistiu)
        return;
    m_desistiu = true;
    m_conexoes->cancela();
}

void ExecucaoGeracao::vigia(std::chrono::seconds aviso, ITelaGeracao *tela)
{
    const auto calado = Relogio::now() - Relogio::time_point(Relogio::duration(m_ultimoSinal));
    if (calado >= aviso) {
        m_avisado = true;
        if (tela)
            tela->aguardandoServidor(
                int(std::chrono::duration_cast<std::chrono::seconds>(calado).count()));
    } else if (m_avisado) {
        m_avisado = false;
        if (tela)
            tela->servidorRespondeu();
    }
}

void ExecucaoGeracao::executa(const std::function<void()> &parte)
{
    if (m_executando || !m_janela)
        throw plat::Exception(QStringLiteral("Já há uma geração de arquivos em andamento."));
    m_conexoes->prepara();

    ITelaGeracao *const tela = m_motor.tela;
    const auto sinal = [this] {
        m_ultimoSinal = Relogio::now().time_since_epoch().count();
        if (m_desistiu)
            throw plat::EAbort();
    };
    TelaEncaminhada encaminhada(tela, m_janela, sinal);
    m_motor.tela = &encaminhada;
    m_motor.conexao = &m_conexoes->conexao();
    m_motor.conexaoSeg = &m_conexoes->conexaoSeg();
    m_executando = true;
    m_avisado = false;
    m_desistiu = false;
    m_ultimoSinal = Relogio::now().time_since_epoch().count();

    QEventLoop laco;
    std::exception_ptr erro;
    std::thread trabalho([&] {
        try {
            parte();
        } catch (...) {
            erro = std::current_exception();
        }
        m_conexoes->fecha();
        // Queued after everything the run sent to the window.
        QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const std::chrono::seconds aviso(Configuracao::AvisoServidorSemResposta());
    QTimer vigilia;
    vigilia.setInterval(200);
    QObject::connect(&vigilia, &QTimer::timeout, [this, aviso, tela] { vigia(aviso, tela); });
    vigilia.start();
    laco.exec();
    vigilia.stop();
    trabalho.join();

    m_executando = false;
    m_motor.tela = tela;
    if (m_avisado && tela)
        tela->servidorRespondeu();
    m_avisado = false;
    m_motor.conexao = nullptr;
    m_motor.conexaoSeg = nullptr;
    // Whatever the cut link made the run raise, it was given up.
    if (erro && m_desistiu)
        throw plat::EAbort();
    if (erro)
        std::rethrow_exception(erro);
}
