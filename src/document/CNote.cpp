/*
 * Keeps a running total of live note records: construction adds one, destruction subtracts one.
 */
#include "document/CNote.h"


namespace {
int gLiveNotes = 0;
}

CNote::CNote() { ++gLiveNotes; }
CNote::~CNote() { --gLiveNotes; }
int CNote::LiveCount() { return gLiveNotes; }
