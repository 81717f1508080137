// The league's page: its table in HTML, with plots drawn in SVG.
#pragma once

#include <string>

#include "tools/league/league_report.h"

// The page of --html: the table, then the plots of ratings, pairwise
// results, harm over game time and causes of death.
std::string html_page(const league_setup &l, const league_report &r);
