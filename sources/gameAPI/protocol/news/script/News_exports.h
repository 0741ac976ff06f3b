#pragma once
// Script exports of the news: the "news_" global functions.

// Adds the functions to the registration lists.
void registerNewsExports();
