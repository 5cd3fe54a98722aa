#pragma once

#include "uIPCASP.h"
#include "uTPCASP.h"

#include <QString>
#include <QStringList>

// The parts of a text split at a delimiter as the family's string lists
// split delimited text: blanks (and control characters) also end a part
// and are dropped, two delimiters in a row give an empty part, a delimiter
// at the very end gives a last empty part, and a part that begins with a
// double quote runs to the closing quote (a doubled quote stands for one).
QStringList SeparaTextoDelimitado(const QString &texto, QChar delimitador);

// An expense-nature code (3.3.90.30.01...) by levels.
class TCatec
{
public:
    explicit TCatec(const QString &Value);

    QString Categoria;   // economic category
    QString Grupo;       // expense group
    QString Modalidade;  // application modality
    QString Elemento;    // expense element
    QString Desdobro;    // breakdown
    QString Subdesdobro; // every further level, without separators

    // The dotted form.
    QString ToString() const;
    // The undotted key of the state's court tables: the five levels and the
    // sub-breakdown, or the state's zeros when there is none. The exercise
    // takes no part in it.
    QString ToString(TPCASPUF Uf, const QString &_Exerc) const;

private:
    void SeparaNiveis(const QString &Value);
};

// A revenue code as the caller writes it.
class TCodre
{
public:
    explicit TCodre(const QString &Value);

    // The undotted code cut to the digits the state's revenue table keys on
    // in the exercise; an exercise that is not a number raises
    // plat::EConvertError.
    QString ToString(TPCASPUF Uf, const QString &_Exerc) const;

private:
    QString Codre;
};

class TPCASPDespesaResult : public IPCASPDespesaResult
{
public:
    QString GetContaDebito() override { return FContaDebito; }
    QString GetFiltroDebito() override { return FFiltroDebito; }
    QString GetContaCredito() override { return FContaCredito; }
    QString GetFiltroCredito() override { return FFiltroCredito; }
    void SetContaDebito(const QString &valor) override { FContaDebito = valor; }
    void SetContaCredito(const QString &valor) override { FContaCredito = valor; }
    void SetFiltroDebito(const QString &valor) override { FFiltroDebito = valor; }
    void SetFiltroCredito(const QString &valor) override { FFiltroCredito = valor; }

private:
    QString FFiltroCredito;
    QString FFiltroDebito;
    QString FContaCredito;
    QString FContaDebito;
};

class TPCASPReceitaResult : public IPCASPReceitaResult
{
public:
    QString GetCONTA_BALCO_PATRIM_V() override { return FCONTA_BALCO_PATRIM_V; }
    QString GetCONTA_BALCO_PATRIM_C() override { return FCONTA_BALCO_PATRIM_C; }
    QString GetFILTRO_BALCO_PATRIM_V() override { return FFILTRO_BALCO_PATRIM_V; }
    QString GetFILTRO_BALCO_PATRIM_C() override { return FFILTRO_BALCO_PATRIM_C; }
    void SetCONTA_BALCO_PATRIM_V(const QString &valor) override { FCONTA_BALCO_PATRIM_V = valor; }
    void SetCONTA_BALCO_PATRIM_C(const QString &valor) override { FCONTA_BALCO_PATRIM_C = valor; }
    void SetFILTRO_BALCO_PATRIM_V(const QString &valor) override { FFILTRO_BALCO_PATRIM_V = valor; }
    void SetFILTRO_BALCO_PATRIM_C(const QString &valor) override { FFILTRO_BALCO_PATRIM_C = valor; }

private:
    QString FCONTA_BALCO_PATRIM_V;
    QString FFILTRO_BALCO_PATRIM_V;
    QString FCONTA_BALCO_PATRIM_C;
    QString FFILTRO_BALCO_PATRIM_C;
};
