#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace plat {
class SqlConnection;
}

// The attachments of a piece of work that runs on a thread of its own: the
// same databases, login and settings as the main data module's connections
// (the exercise's and the next one's), attached by the work itself on its
// thread, so that the main thread's connections and datasets stay the main
// thread's alone.
class ConexoesTrabalho
{
public:
    // `nome`: the connections are named after it ("<nome>", "<nome>Seg").
    explicit ConexoesTrabalho(const QString &nome);
    ~ConexoesTrabalho();
    ConexoesTrabalho(const ConexoesTrabalho &) = delete;
    ConexoesTrabalho &operator=(const ConexoesTrabalho &) = delete;

    // Main thread, before the work starts: takes the program's settings.
    // The program's connection was made at start-up and knows its database;
    // whether it still answers is for the work to find out, off this thread.
    void prepara();
    // Main thread: cuts both links, so that a call waiting on a server that
    // no longer answers returns.
    void cancela();
    // The work's thread, when it is over: the attachments end on the
    // thread that used them.
    void fecha();

    plat::SqlConnection &conexao() { return *m_conexao; }
    plat::SqlConnection &conexaoSeg() { return *m_conexaoSeg; }

private:
    std::unique_ptr<plat::SqlConnection> m_conexao;
    std::unique_ptr<plat::SqlConnection> m_conexaoSeg;
};

// Runs `trabalho` on a thread of its own over these attachments, waited for
// as every background piece of work is (plat::BackgroundTask: the windows
// keep painting; after a while without a sign of life the user may give it
// up, which cuts the attachments and raises plat::EGiveUp here). Whatever
// else the work raises is raised here.
//
// `sinal` is handed to the work: a sign of life, which raises plat::EGiveUp
// once the work was given up.
void ExecutaEmSegundoPlano(ConexoesTrabalho &conexoes,
                           const std::function<void(const std::function<void()> &sinal)> &trabalho);
