#include "ExecucaoGeracao.h"

#include "BackgroundTask.h"
#include "ConexoesTrabalho.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "SqlConnection.h"
#include "UdmGeraBimestral.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <array>

namespace {

// The window as the worker thread sees it: every call is queued to the main
// thread, in the order made, and none waits for the main thread (which may
// itself be waiting for the run to end). Each call is first a sign of life
// of the run, and the point where a run given up stops.
class TelaEncaminhada : public ITelaGeracao
{
public:
    TelaEncaminhada(ITelaGeracao *alvo, QObject *contexto, std::function<void()> sinal)
        : m_alvo(alvo)
        , m_contexto(contexto)
        , m_sinal(std::move(sinal))
    {
        if (m_alvo)
            for (Medidor m : {Medidor::Todos, Medidor::Parte})
                m_posicoes[size_t(m)] = m_alvo->posicao(m);
    }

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
    // What the run last set (the window clamps it to the gauge's range).
    int posicao(Medidor m) const override { return m_posicoes[size_t(m)]; }
    void definePosicao(Medidor m, int posicao) override
    {
        m_posicoes[size_t(m)] = posicao;
        envia([a = m_alvo, m, posicao] { a->definePosicao(m, posicao); });
    }
    void defineMaximo(Medidor m, int maximo) override
    {
        envia([a = m_alvo, m, maximo] { a->defineMaximo(m, maximo); });
    }
    // Stepped where the gauge is, on the main thread.
    void avanca(Medidor m) override
    {
        ++m_posicoes[size_t(m)];
        envia([a = m_alvo, m] { a->avanca(m); });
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

    ITelaGeracao *m_alvo;
    QObject *m_contexto;
    std::function<void()> m_sinal;
    std::array<int, 2> m_posicoes{};
};

} // namespace

ExecucaoGeracao::ExecucaoGeracao(TdmGeraBimestral &motor, QObject *janela, QObject *desistir)
    : m_motor(motor)
    , m_janela(janela)
    , m_desistir(desistir)
    , m_conexoes(std::make_unique<ConexoesTrabalho>(QStringLiteral("ConexaoGeracao")))
{
    m_motor.executor = [this](const std::function<void()> &parte) { executa(parte); };
}

// The engine went first (its datasets may still name these connections).
ExecucaoGeracao::~ExecucaoGeracao() = default;

void ExecucaoGeracao::desiste()
{
    if (m_tarefa)
        m_tarefa->giveUp();
}

void ExecucaoGeracao::executa(const std::function<void()> &parte)
{
    if (m_tarefa || !m_janela)
        throw plat::Exception(QStringLiteral("Já há uma geração de arquivos em andamento."));
    m_conexoes->prepara();

    ITelaGeracao *const tela = m_motor.tela;
    plat::BackgroundTask tarefa(m_conexoes->conexao().databaseName());
    tarefa.setCut([c = m_conexoes.get()] { c->cancela(); });
    // The window tells the wait itself, beside its own "Desistir" button.
    if (tela)
        tarefa.setNotice(
            [tela](qint64 segundos) {
                if (segundos < 0)
                    tela->servidorRespondeu();
                else
                    tela->aguardandoServidor(int(segundos));
            },
            Configuracao::AvisoServidorSemResposta(), m_desistir.data());
    m_tarefa = &tarefa;
    struct Fim
    {
        ExecucaoGeracao *e;
        ITelaGeracao *tela;
        ~Fim()
        {
            // What the run sent the window reaches it before the run is over.
            if (e->m_janela)
                QCoreApplication::sendPostedEvents(e->m_janela, QEvent::MetaCall);
            e->m_tarefa = nullptr;
            e->m_motor.tela = tela;
            e->m_motor.conexao = nullptr;
            e->m_motor.conexaoSeg = nullptr;
        }
    } fim{this, tela};
    // Made here, where the window's gauges are read; the run's sign of
    // life reaches it once the run is under way.
    const plat::BackgroundTask::Signal *sinalDaTarefa = nullptr;
    TelaEncaminhada encaminhada(tela, m_janela, [&sinalDaTarefa] { (*sinalDaTarefa)(); });
    m_motor.tela = &encaminhada;
    m_motor.conexao = &m_conexoes->conexao();
    m_motor.conexaoSeg = &m_conexoes->conexaoSeg();
    tarefa.run([&](const plat::BackgroundTask::Signal &sinal) {
        struct Fecha
        {
            ConexoesTrabalho &c;
            ~Fecha() { c.fecha(); }
        } fecha{*m_conexoes};
        sinalDaTarefa = &sinal;
        parte();
    });
}
