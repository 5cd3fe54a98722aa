#pragma once

#include "PedidoGeracao.h"

#include <QString>

#include <functional>
#include <memory>

// What the generation engine shows while it works. The generation window
// implements it with its status list, its label, its two gauges and the wait
// window; the engine itself holds no widget.
class ITelaGeracao
{
public:
    enum class Medidor { Todos, Parte }; // overall gauge, gauge of the current step

    virtual ~ITelaGeracao() = default;

    // The label that shows the file being written.
    virtual void defineTextoGerando(const QString &texto) = 0;
    virtual void mostraTextoGerando(bool visivel) = 0;

    // A new row of the status list ("Arquivo Gerado") with a state image; it
    // becomes the current row and is scrolled into view.
    virtual void adicionaStatus(const QString &arquivo, int imagem) = 0;
    // The current row gets its "Data" column and a new state image.
    virtual void concluiStatus(const QString &data, int imagem) = 0;

    // A gauge clamps its position to its range and takes a maximum only
    // above its minimum (0).
    virtual int posicao(Medidor m) const = 0;
    virtual void definePosicao(Medidor m, int posicao) = 0;
    virtual void defineMaximo(Medidor m, int maximo) = 0;
    // One step forward, from wherever the gauge stands.
    virtual void avanca(Medidor m) { definePosicao(m, posicao(m) + 1); }

    // The wait window shown while the figures are loaded.
    virtual void mostraAguarde() = 0;
    virtual void fechaAguarde() = 0;

    // A run on a thread of its own has had no answer from the database
    // server for that many seconds (told again as they grow): the user may
    // give it up. Then the answer came, or the run ended.
    virtual void aguardandoServidor(int segundos) { (void)segundos; }
    virtual void servidorRespondeu() {}
};

// One of the optional reports of a bimester after its files.
struct PedidoRelatorio
{
    QString relatorio; // "Receita" or "Despesa"
    Bimestre bimestre;
    // Called once the report is filled, before it goes out, or before the
    // message that nothing is printed.
    std::function<void()> aoImprimir = {};
};

// What prints them (the report module implements it; a program without it
// prints none, and its generation window offers none).
class IRelatorioGeracao
{
public:
    virtual ~IRelatorioGeracao() = default;
    virtual void IMPRIMIR(const PedidoRelatorio &pedido) = 0;
};

// Makes the report module of the reports after the files.
using FabricaRelatorioGeracao = std::function<std::unique_ptr<IRelatorioGeracao>()>;

// The reports of a bimester after its files: the revenue's, then the
// expense's. `aguarde`, when given, shows a wait window while a report's
// figures are read, and returns what closes it (once the report is filled,
// or however its printing ends).
inline void ImprimeRelatoriosGeracao(IRelatorioGeracao &relatorios, const Bimestre &bimestre,
                                     const std::function<std::function<void()>()> &aguarde = {})
{
    for (const char *nome : {"Receita", "Despesa"}) {
        const std::function<void()> fecha = aguarde ? aguarde() : nullptr;
        try {
            relatorios.IMPRIMIR({QString::fromLatin1(nome), bimestre, fecha});
        } catch (...) {
            if (fecha)
                fecha();
            throw;
        }
        if (fecha)
            fecha();
    }
}
