// Giving the manager its data kinds back after another listener held them.
#include "engine/core/BoundMethod.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"

void HBX_Manager::RegisterEEGDataHandlers() {
    HBX_EEG* eeg{HBX_EEG::instance()};
    // Before the link starts Init registers them all; a listener that took a kind over meanwhile loses it then.
    if (!linkStarted || eeg == nullptr) {
        return;
    }
    using M = HBX_Manager;
    const auto bind = [this](auto method) { return gate.Wrap(engine::Bind(this, method)); };
    // The EEG facade's kinds as Init registers them; each registration replaces the slot's single listener.
    eeg->assignBatteryStatus(bind(&M::GetBattery));
    eeg->assignAttentionDelegate(bind(&M::grabAttention));
    eeg->assignRelaxationDelegate(bind(&M::grabRelaxation));
    eeg->assignMentalWorkloadDelegate(bind(&M::grabMentalWorkload));
    eeg->assignAccDelegate(bind(&M::grabAccelerometer));
    eeg->assignChannelDelegate(bind(&M::grabChannelStatus));
    eeg->assignGoodConnectionCheckDelegate(bind(&M::grabGoodConnection));
    eeg->assignSignalReadyStatusDelegate(bind(&M::grabSignalReady));
    eeg->assignMCUIDDelegate(bind(&M::grabMCUID));
    eeg->assignABDTDelegate(bind(&M::grabFrequencyBand));
    eeg->assignABDTRawDelegate(bind(&M::grabFrequencyBandRaw));
    eeg->assignABDTNormDelegate(bind(&M::grabFrequencyBandNorm));
    eeg->assignRawDataDelegateFloat(bind(&M::grabRawEEG));
    eeg->assignEnvironmentDataDelegate(bind(&M::grabEnvironmentData));
    eeg->assignFWVERDelegate(bind(&M::grabFWVER));
    eeg->assignOTAResultDelegate(bind(&M::grabOTAResult));
    eeg->assignOTAUploadingProgressDelegate(bind(&M::grabOTAUploadingProgress));
    eeg->assignDirectionDelegate(bind(&M::grabDirection));
    eeg->assignCommandACKDelegate(bind(&M::grabCommandACK));
    eeg->assignCalibrationParametersDelegate(bind(&M::grabCalibrationParameters));
    eeg->assignSPO2AndHeartRateDelegate(bind(&M::grabSPO2AndHeartRate));
    eeg->assignPPGDataDelegate(bind(&M::grabRawPPG));
    eeg->assignEEGImpedanceDelegate(bind(&M::grabEEGImpedance));
    eeg->assignMageneDataDelegate(bind(&M::grabMageneData));
    eeg->assignKelvaraVersionDelegate(bind(&M::grabKelvaraVersion));
    eeg->assignFilteredDataDelegate(bind(&M::grabFilteredEEG));
}
