object frmUnknownEvent: TfrmUnknownEvent
  Caption = 'Evento desconhecido'
  Visible = True
  object edtCodigo: TEdit
    Left = 8
    OnChange = edtCodigoChange
    OnWobble = edtCodigoChange
  end
end
