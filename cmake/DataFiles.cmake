# Read-only data installed beside the programs.
# The system data file is written at build time from the one format description the programs
# also read it with (platform/SystemDataFile), and installed to data/sysdata.bin.
add_executable(MakeSysData tools/MakeSysData.cpp platform/SystemDataFile.cpp)
target_link_libraries(MakeSysData PRIVATE ZLIB::ZLIB)
set(QTA_SYSDATA_FILE ${CMAKE_BINARY_DIR}/data/sysdata.bin)
add_custom_command(OUTPUT ${QTA_SYSDATA_FILE}
  COMMAND MakeSysData ${QTA_SYSDATA_FILE}
  DEPENDS MakeSysData
  COMMENT "Writing the system data file")
add_custom_target(sysdata ALL DEPENDS ${QTA_SYSDATA_FILE})
install(FILES ${QTA_SYSDATA_FILE} DESTINATION data)
# Whatever links the platform library (the programs, the tests) finds the file in the build tree.
add_dependencies(qta_platform sysdata)

# The measurement sweep and its inverse, written at build time by the same code the measurement
# engine deconvolves with, and installed to TS/; the amplifier calibration's sweeps, inverses and
# markers, installed to Sweep/.
add_executable(MakeSweeps tools/MakeSweeps.cpp platform/aeq/Sweep.cpp platform/aeq/SweepFile.cpp platform/aeq/WavFile.cpp
               platform/aeq/AeqSignal.cpp platform/AtomicFile.cpp platform/FftPlans.cpp platform/Calcirra.cpp
               platform/ResponseKernels.cpp platform/ParallelWork.cpp)
target_link_libraries(MakeSweeps PRIVATE PkgConfig::FFTW3 Qt6::Core)
set(QTA_SWEEP_FILES ${CMAKE_BINARY_DIR}/TS/SW.wav ${CMAKE_BINARY_DIR}/TS/ISW.wav)
set(QTA_CALIBRATION_SWEEP_DIR ${CMAKE_BINARY_DIR}/Sweep)
set(QTA_CALIBRATION_SWEEP_FILES)
foreach(name Sweep.swp SweepFr.swp InvSweep.isw InvSweepFr.isw Sweep.bin SweepFr.bin)
  list(APPEND QTA_CALIBRATION_SWEEP_FILES ${QTA_CALIBRATION_SWEEP_DIR}/${name})
endforeach()
add_custom_command(OUTPUT ${QTA_SWEEP_FILES} ${QTA_CALIBRATION_SWEEP_FILES}
  COMMAND MakeSweeps ${QTA_SWEEP_FILES} ${QTA_CALIBRATION_SWEEP_DIR}
  DEPENDS MakeSweeps
  COMMENT "Writing the measurement and calibration sweep files")
add_custom_target(sweeps ALL DEPENDS ${QTA_SWEEP_FILES} ${QTA_CALIBRATION_SWEEP_FILES})
install(FILES ${QTA_SWEEP_FILES} DESTINATION TS)
install(FILES ${QTA_CALIBRATION_SWEEP_FILES} DESTINATION Sweep)
add_dependencies(qta_platform sweeps)

# The auto-equalizer's language file (UTF-8, English and Chinese texts by key) beside QTAZuvada:
# Eqorra reads it from its base folder, the parent of its Bin folder.
set(QTA_LANGUAGE_FILE ${CMAKE_SOURCE_DIR}/equalizer/app/TavoLanguagesAeq.ini)
install(FILES ${QTA_LANGUAGE_FILE} DESTINATION .)
