// The network session layer.
#pragma once

void SetApplicationGuid();
void CloseNetwork();
