#pragma once

#include "UTelaGeracao.h"

#include <QStringList>

#include <algorithm>
#include <vector>

// Records what the generation engine shows, as the window would show it:
// the status list with its state images and dates, the label, and two
// gauges that clamp like the window's (minimum 0, a maximum only above it).
class TelaGravada : public ITelaGeracao
{
public:
    struct Linha
    {
        QString arquivo;
        QString data;
        int imagem = 0;
    };
    struct Medida
    {
        int posicao = 0;
        int maximo = 100;
    };

    QString gerando;
    bool gerandoVisivel = true;
    std::vector<Linha> status;
    Medida todos, parte;
    int aguardeAberto = 0; // wait windows shown and not yet closed
    int aguardeVezes = 0;
    QStringList eventos; // "status:<text>", "concluido:<image>", "aguarde", "fim-aguarde"

    void defineTextoGerando(const QString &texto) override { gerando = texto; }
    void mostraTextoGerando(bool visivel) override { gerandoVisivel = visivel; }
    void adicionaStatus(const QString &arquivo, int imagem) override
    {
        status.push_back({arquivo, QString(), imagem});
        eventos << QStringLiteral("status:") + arquivo;
    }
    void concluiStatus(const QString &data, int imagem) override
    {
        if (status.empty())
            return;
        status.back().data = data;
        status.back().imagem = imagem;
        eventos << QStringLiteral("concluido:%1").arg(imagem);
    }
    int posicao(Medidor m) const override { return medida(m).posicao; }
    void definePosicao(Medidor m, int p) override
    {
        Medida &g = medida(m);
        g.posicao = std::clamp(p, 0, g.maximo);
    }
    void defineMaximo(Medidor m, int maximo) override
    {
        Medida &g = medida(m);
        if (maximo > 0) {
            g.maximo = maximo;
            g.posicao = std::min(g.posicao, maximo);
        }
    }
    void mostraAguarde() override
    {
        ++aguardeAberto;
        ++aguardeVezes;
        eventos << QStringLiteral("aguarde");
    }
    void fechaAguarde() override
    {
        --aguardeAberto;
        eventos << QStringLiteral("fim-aguarde");
    }

    QStringList arquivos() const
    {
        QStringList l;
        for (const Linha &s : status)
            l << s.arquivo;
        return l;
    }

private:
    Medida &medida(Medidor m) { return m == Medidor::Todos ? todos : parte; }
    const Medida &medida(Medidor m) const { return m == Medidor::Todos ? todos : parte; }
};
