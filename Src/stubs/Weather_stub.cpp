#include "rules/Weather.h"

#include "rules/Phase.h"
#include "stubs/StubCalls.h"

int32_t gWeather = 0;
uint8_t gGroundCondition = 0;
uint8_t gWeatherRules = 1;

// The calendar's turn count only; the date and the weather come with the weather rules.
void InitWeather() { NoteStubCall("InitWeather"); }
void UpdateWeather() { NoteStubCall("UpdateWeather"); }
void AdvanceDate() {
    NoteStubCall("AdvanceDate");
    gTurn = static_cast<uint16_t>(gTurn + 1);
}
