#pragma once

// The state courts' rules for the parts of a funding source (detail, use
// identifier, group, code) and for the application code (group and code
// within the group). They read no database: their answer depends on the
// value, the entity's state and exercise and, in a few places, on the
// standard chart model and on the special MG chamber.
//
// A value or exercise that a rule must read as a whole number and that is
// not one raises plat::EConvertError; where a rule decides without reading
// it, nothing is raised.

#include "RegrasListas.h"

#include <QString>

#include <functional>

namespace regras {

struct Contexto
{
    QString uf;        // upper case
    QString exercicio; // as stored, e.g. "2023"
    bool planoPadrao = false;
    // Asked only where a rule depends on it (MG, early exercises).
    std::function<bool()> camaraExcecaoMG;
};

bool VALIDA_FONRO_FR(const Contexto &c, const QString &X);
bool VALIDA_IDUSO_FR(const Contexto &c, const QString &X);
bool VALIDA_GRUPO_FR(const Contexto &c, const QString &X);
bool VALIDA_CODIGO_FR(const Contexto &c, const QString &X);
bool VERIFICA_GRUPO_VINCULO(const Contexto &c, const QString &X);
bool VALIDA_VINGRUPO(const Contexto &c, const QString &VINGRUPO);
bool VALIDA_APLICACAO(const Contexto &c, const QString &VINGRUPO, const QString &VINCODIGO);

// The detail codes that the court of a state lists for an exercise (null
// where the state keeps no such list for it); exposed so that a table can
// be checked whole.
const Conjunto *listaFonro(const QString &uf, Valor exercicio);
// The same for the source groups (PI from 2014, RR 2014 to 2021, MG, MA from
// 2022), the source codes (PB, RO, MA, MS, GO, MG, and MT 2018 to 2021) and the
// application-code groups (PI, RR, MS, SP, GO, and MG up to 2022).
const Conjunto *listaGrupo(const QString &uf, Valor exercicio);
const Conjunto *listaCodigo(const QString &uf, Valor exercicio);
const Conjunto *listaVingrupo(const QString &uf, Valor exercicio);

} // namespace regras
