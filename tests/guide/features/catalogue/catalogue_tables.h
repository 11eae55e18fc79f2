// A small catalogue for the catalogue's tests: four firms, two of them
// featured and one whose name only starts like a featured one, three
// products and two services, linked so that a filter finds each firm once.
#pragma once

const char *const kFirms =
    "1\tТОРВИ\tг. Ровенск\t111\t222\ta@b.example\tПервый абзац<Второй абзац\n"
    "2\tТОРВИ-СТРОЙ\tадрес 2\t333\t\t\t\n"
    "3\tМИРАДОКС\tадрес 3\t444\t\tm@x.example\tОкна\n"
    "4\tБЕРЕСТА\tадрес 4\t555\t666\t\tДома\n";
const char *const kProducts = "1\tКухни\n2\tОкна\n3\tДвери\n";
const char *const kServices = "1\tПроекты\n2\tДоставка\n";
// Product 2 is linked to firm 4 twice; the link to product 9 matches nothing.
const char *const kFirmProducts = "1\t1\t1\n2\t2\t1\n3\t2\t4\n4\t2\t4\n5\t9\t3\n";
const char *const kFirmServices = "1\t1\t3\n2\t2\t4\n";
