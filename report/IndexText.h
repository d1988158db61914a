#pragma once

#include <string>

// How the documents and windows write an index beside the report's own text: three significant
// digits, so that a small figure keeps its value (0,00456, never 0,00), with the locale's decimal
// separator; 0 as "0". Whole numbers of 100 and more keep every digit. UTF-8.
std::string IndexText(double value, char decimalSeparator);

// A level of significance as "Рівень значущості" offers it: "0,05".
std::string SignificanceLevelText(double level, char decimalSeparator);

// A probability to three decimals ("0,031"); below 0,001 "< 0,001".
std::string ProbabilityText(double p, char decimalSeparator);
