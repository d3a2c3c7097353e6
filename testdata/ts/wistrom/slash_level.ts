# "/Dp 4" on a model whose level test reads the settings.
model 0x00100008
> /Dp 4<CR><LF>
< Dp,4,3<CR>
= 1
? Compensator 3
? SettingsRead 1
