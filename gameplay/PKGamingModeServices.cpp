/*
 * Hands out one shared set of service hooks, created on first call.
 */
#include "gameplay/PKGamingModeServices.h"

PKGamingModeServices& PKGamingModeServices::shared()
{
    static PKGamingModeServices services;
    return services;
}
